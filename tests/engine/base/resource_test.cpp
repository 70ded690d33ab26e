/*
 * Registers byte blocks under a name and a type, then checks lookup, replacement and removal
 * through the shared registry.
 */
#include "engine/base/resource.h"

#include <gtest/gtest.h>

TEST(Resource, RegisteredBlocksAreFoundByNameAndType)
{
    static const unsigned char first[] = {1, 2, 3};
    static const unsigned char second[] = {9};
    Resource_Register("TEST_BLOCK", "DATA", first, sizeof first);

    ResourceBlock block{};
    ASSERT_TRUE(Resource_Find("test_block", "data", &block));
    // The very same pointer comes back, so the registered bytes must outlive their entry; static
    // arrays do.
    EXPECT_EQ(block.data, first);
    EXPECT_EQ(block.size, 3u);
    EXPECT_FALSE(Resource_Find("TEST_BLOCK", "BITMAP", &block));
    EXPECT_FALSE(Resource_Find(nullptr, "DATA", &block));

    // Registering the same pair again replaces the block, and a single unregister then removes it.
    Resource_Register("TEST_BLOCK", "DATA", second, sizeof second);
    ASSERT_TRUE(Resource_Find("TEST_BLOCK", "DATA", &block));
    EXPECT_EQ(block.size, 1u);

    EXPECT_TRUE(Resource_Unregister("TEST_BLOCK", "DATA"));
    EXPECT_FALSE(Resource_Find("TEST_BLOCK", "DATA", &block));
    EXPECT_FALSE(Resource_Unregister("TEST_BLOCK", "DATA"));
}
