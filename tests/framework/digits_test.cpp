// Numbers in fixed places: the places a value fills, as the digits sheet would show them.
#include "framework/digits.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The places as text: a space for an empty place, '-' where the minus sign stands in front.
std::string Shown(int value, int places)
{
    int digit[DIGITS_PLACES_MAX];
    const int first = Digits_Layout(value, places, digit);
    const int count = places < 1 ? 1 : places > DIGITS_PLACES_MAX ? DIGITS_PLACES_MAX : places;
    std::string text(static_cast<size_t>(count), ' ');
    for (int place = first; place < count; place++) text[static_cast<size_t>(place)] = static_cast<char>('0' + digit[place]);
    if (value < 0) text = (first > 0 ? text.substr(0, static_cast<size_t>(first - 1)) : "") + "-" + text.substr(static_cast<size_t>(first));
    return text;
}

}  // namespace

TEST(DigitsTest, ValuesFillTheirPlacesRightAlignedWithinTheLargestThatFits)
{
    struct Case {
        int value, places;
        std::string shown;
    } cases[] = {
        {0, 3, "  0"},      {7, 2, " 7"},     {105, 4, " 105"},   {999, 3, "999"},
        {1000, 3, "999"},   {-5, 3, " -5"},   {-42, 3, "-42"},    {-1234, 3, "-999"},
        {INT_MAX, 6, "999999"}, {INT_MIN, 2, "-99"}, {12, 0, "9"},  {3, 40, std::string(17, ' ') + "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.value, c.places), c.shown) << c.value << " in " << c.places;
}
