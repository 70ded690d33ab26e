// Helpers shared by the tests of the binary formats: run a writer into a temporary file and get its
// bytes, and open a read stream over bytes held by the test.
#pragma once

#include "engine/io/data_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// Calls `write(file)` on a fresh temporary file; returns the bytes it left there. `ok` receives
// the writer's result.
template <typename Writer>
Bytes WrittenBytes(Writer write, bool* ok = nullptr)
{
    FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (!file) return {};
    bool result = write(file);
    if (ok) *ok = result;
    std::fflush(file);
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    Bytes bytes(static_cast<size_t>(size));
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

inline DataStream MemoryStream(const Bytes& bytes)
{
    static const unsigned char empty = 0;
    DataStream stream;
    DataStream_OpenMemory(bytes.empty() ? &empty : bytes.data(), static_cast<int64_t>(bytes.size()),
                          &stream);
    return stream;
}

// A path under the test's temporary folder.
inline std::string TempPath(const char* name)
{
    return ::testing::TempDir() + "/" + name;
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
}

inline Bytes ReadFile(const std::string& path)
{
    Bytes bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    if (!file) return bytes;
    unsigned char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return bytes;
}
