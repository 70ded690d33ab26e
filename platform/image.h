// Decoding of embedded images (BMP, PNG) into 32-bit pixels. Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes `data` into `pixels` (0x00RRGGBB, width × height, rows top-down). Fully transparent
// pixels become 0 (black, the colour key). Returns false for bytes that are no known image.
bool Image_Decode(const unsigned char* data, size_t size, std::vector<uint32_t>* pixels, int* width,
                  int* height);
