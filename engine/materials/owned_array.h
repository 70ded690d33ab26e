// Zeroed arrays for the materials' owned buffers, with allocation failure as a null result
// instead of an exception: every caller turns it into its failure flag.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

// `count` value-initialised elements; null when count is negative or memory runs out. A count
// of 0 gives a valid empty array.
template <typename T>
std::unique_ptr<T[]> OwnedArray_New(int64_t count)
{
    if (count < 0 || static_cast<uint64_t>(count) > SIZE_MAX / sizeof(T)) return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count)]());
}

// Like OwnedArray_New, but the elements are left as they are, for a caller that writes every one
// of them straight away: zeroing first would touch all the memory twice.
template <typename T>
std::unique_ptr<T[]> OwnedArray_NewUnfilled(int64_t count)
{
    if (count < 0 || static_cast<uint64_t>(count) > SIZE_MAX / sizeof(T)) return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count)]);
}
