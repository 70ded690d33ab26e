// A window turns injected toolkit input into window messages with virtual-key codes and client
// coordinates, and shows what is presented.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/menu.h"
#include "platform/test_hook.h"
#include "platform/window.h"

namespace {
// Injects input into a window through the test hook and checks the messages its procedure
// receives. RecordingProc appends them to g_received and passes them on to Window_DefaultProc, so
// the default behaviour still takes place. The WindowTest fixture creates and shows a window, lets
// the start-up events pass and empties the record, so a test can count from index 0. Tests read
// the record straight after injected input, while posted messages and timers first need
// Platform_ProcessEvents. The menu tree tests need no window and run without the fixture.
struct Received {
    unsigned message;
    uintptr_t wparam;
    intptr_t lparam;
};

// Shared by every window that uses RecordingProc, including the second one of the menu test, so a
// test that creates a window clears it again.
std::vector<Received> g_received;
std::vector<std::string> g_dropped;

intptr_t RecordingProc(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    // Painting, sizing and activation are handled but not recorded; they would upset the exact
    // message counts the tests assert.
    if (message == MSG_PAINT || message == MSG_SIZE || message == MSG_ACTIVATE) {
        return Window_DefaultProc(window, message, wparam, lparam);
    }
    if (message == MSG_DROPFILES) {
        // The paths are copied out while the message is being handled; g_received keeps only the
        // raw wparam, which is not followed later.
        const auto* drop = reinterpret_cast<const DroppedFiles*>(wparam);
        for (size_t i = 0; i < DroppedFiles_Count(drop); i++) {
            char path[260];
            DroppedFiles_Get(drop, i, path, sizeof(path));
            g_dropped.push_back(path);
        }
    }
    // Recorded before the default handling runs, because that may send further messages: a close
    // is noted first and the destroy it causes second.
    g_received.push_back({message, wparam, lparam});
    return Window_DefaultProc(window, message, wparam, lparam);
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_received.clear();
        g_dropped.clear();
        WindowDesc desc{"test", 200, 100, true, nullptr, RecordingProc};
        window = Window_Create(&desc);
        // A failure here skips the test body but not TearDown, which is why TearDown checks the
        // pointer.
        ASSERT_NE(window, nullptr);
        Window_Show(window, SHOW_NORMAL);
        // Lets the events caused by showing the window arrive now, so that the clear below removes
        // them too.
        Platform_ProcessEvents(0);
        g_received.clear();
    }
    void TearDown() override
    {
        // Tests whose window is already destroyed set the member to null, which keeps it from
        // being destroyed twice.
        if (window) Window_Destroy(window);
        TestHook_Clear();
    }
    Window* window = nullptr;
};
}  // namespace

TEST_F(WindowTest, KeysArriveAsVirtualKeyCodes)
{
    // One key of each kind: letter, digit, punctuation, space, arrow, modifier, number pad (5) and
    // function key (F3).
    struct Case {
        unsigned vk;
    } cases[] = {{'Z'}, {'0'}, {VK_OEM_COMMA}, {VK_SPACE}, {VK_LEFT}, {VK_CONTROL}, {VK_NUMPAD0 + 5}, {VK_F1 + 2}};
    for (const Case& c : cases) {
        g_received.clear();
        TestHook_Key(window, c.vk, true);
        TestHook_Key(window, c.vk, false);
        // Exactly one press and one release; the check also protects the indexing below.
        ASSERT_EQ(g_received.size(), 2u) << c.vk;
        EXPECT_EQ(g_received[0].message, static_cast<unsigned>(MSG_KEYDOWN));
        EXPECT_EQ(g_received[0].wparam, c.vk);
        EXPECT_EQ(g_received[1].message, static_cast<unsigned>(MSG_KEYUP));
        EXPECT_EQ(g_received[1].wparam, c.vk);
    }
}

TEST_F(WindowTest, AutoRepeatKeepsTheKeyDown)
{
    TestHook_Key(window, 'A', true);
    TestHook_Key(window, 'A', false, true);  // the toolkit's repeat release is swallowed
    TestHook_Key(window, 'A', true, true);
    TestHook_Key(window, 'A', false);
    // Four events went in and three come out: press, repeated press, release.
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[0].message, static_cast<unsigned>(MSG_KEYDOWN));
    EXPECT_EQ(g_received[1].message, static_cast<unsigned>(MSG_KEYDOWN));
    // Bit 30 of lparam says that the key was already down before this message.
    EXPECT_NE(g_received[1].lparam & (1 << 30), 0);
    EXPECT_EQ(g_received[2].message, static_cast<unsigned>(MSG_KEYUP));
}

// Desktops repeat a held key as release/press pairs the toolkit does not always flag: a press of
// a key already down is a repeat all the same.
TEST_F(WindowTest, APressOfAKeyAlreadyDownIsARepeat)
{
    TestHook_Key(window, 'A', true);
    TestHook_Key(window, 'A', true);
    TestHook_Key(window, 'A', false);
    TestHook_Key(window, 'A', true);
    ASSERT_EQ(g_received.size(), 4u);
    EXPECT_EQ(g_received[0].lparam & (1 << 30), 0);
    EXPECT_NE(g_received[1].lparam & (1 << 30), 0);
    // The release in between was a real one, so this press counts as new again.
    EXPECT_EQ(g_received[3].lparam & (1 << 30), 0);
}

// A window that loses the keyboard with keys or buttons down is told so once; with nothing held
// it is not.
TEST_F(WindowTest, LosingTheActivationWithSomethingHeldCancelsIt)
{
    auto cancels = [] {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Received& r : g_received) n += r.message == MSG_CANCELMODE;
        return n;
    };
    TestHook_SetActive(window, false);
    EXPECT_EQ(cancels(), 0);
    TestHook_Key(window, 'Z', true);
    TestHook_Mouse(window, MSG_LBUTTONDOWN, 5, 6);
    TestHook_SetActive(window, false);
    // The second loss finds nothing held any more, since the first already cancelled it; the count
    // stays at 1.
    TestHook_SetActive(window, false);
    EXPECT_EQ(cancels(), 1);
    // Z held again after the window came back is a new press.
    TestHook_Key(window, 'Z', true);
    EXPECT_EQ(g_received.back().message, static_cast<unsigned>(MSG_KEYDOWN));
    // No release of Z was injected since its first press, so the clear bit shows that the cancel
    // also forgot the held key.
    EXPECT_EQ(g_received.back().lparam & (1 << 30), 0);
    TestHook_Mouse(window, MSG_LBUTTONUP, 5, 6);
    TestHook_Key(window, 'Z', false);
}

TEST_F(WindowTest, MouseAndWheelCarryClientCoordinates)
{
    TestHook_Mouse(window, MSG_MOUSEMOVE, 12, 34);
    TestHook_Mouse(window, MSG_LBUTTONDOWN, 5, 6);
    TestHook_Mouse(window, MSG_RBUTTONDOWN, 5, 6);
    TestHook_Mouse(window, MSG_RBUTTONUP, 7, 8);
    TestHook_Mouse(window, MSG_LBUTTONUP, 250, -3);  // dragged outside the client area
    TestHook_Wheel(window, -120, 1, 1);
    ASSERT_EQ(g_received.size(), 6u);
    const unsigned expected[] = {MSG_MOUSEMOVE, MSG_LBUTTONDOWN, MSG_RBUTTONDOWN, MSG_RBUTTONUP, MSG_LBUTTONUP, MSG_MOUSEWHEEL};
    for (size_t i = 0; i < 6; i++) EXPECT_EQ(g_received[i].message, expected[i]) << i;
    // Coordinates are packed as two 16-bit words, x low and y high, and must be read signed: the
    // -3 below would otherwise come out as 65533.
    EXPECT_EQ(LowWordSigned(static_cast<uintptr_t>(g_received[0].lparam)), 12);
    EXPECT_EQ(HighWordSigned(static_cast<uintptr_t>(g_received[0].lparam)), 34);
    EXPECT_EQ(LowWordSigned(static_cast<uintptr_t>(g_received[4].lparam)), 250);
    EXPECT_EQ(HighWordSigned(static_cast<uintptr_t>(g_received[4].lparam)), -3);
    // The wheel's amount travels in the high word of wparam, not with the coordinates in lparam.
    EXPECT_EQ(HighWordSigned(g_received[5].wparam), -120);
    // The frame pass asks for the cursor itself.
    TestHook_Mouse(window, MSG_MOUSEMOVE, 77, 33);
    int x = 0, y = 0;
    Window_GetCursorPos(window, &x, &y);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, 33);
}

TEST_F(WindowTest, DroppedFilesOnlyWhenAccepted)
{
    TestHook_Drop(window, {"/tmp/a.dvarp"});
    // A new window does not accept files, so this drop must leave no trace.
    EXPECT_TRUE(g_dropped.empty());
    Window_AcceptFiles(window, true);
    TestHook_Drop(window, {"/tmp/first file.dvarp", "/tmp/second.dvarp"});
    ASSERT_EQ(g_dropped.size(), 2u);
    EXPECT_EQ(g_dropped[0], "/tmp/first file.dvarp");
    EXPECT_EQ(g_dropped[1], "/tmp/second.dvarp");
}

TEST_F(WindowTest, PresentedPixelsReachTheClientArea)
{
    std::vector<uint32_t> pixels(200 * 100, 0);
    // One coloured line at y = 50 on black; the checks look at a point on it, index 50 * 200 + 10
    // = 10010, and at one well above it.
    for (int x = 0; x < 200; x++) pixels[static_cast<size_t>(50 * 200 + x)] = 0x00FF8000;
    Window_Present(window, pixels.data(), 200, 100, 200, 1);
    std::vector<uint32_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(TestHook_GrabClient(window, &shown, &width, &height));
    ASSERT_EQ(width, 200);
    ASSERT_EQ(height, 100);
    EXPECT_EQ(shown[static_cast<size_t>(50 * 200 + 10)], 0x00FF8000u);
    EXPECT_EQ(shown[static_cast<size_t>(10 * 200 + 10)], 0u);
    // A buffer at twice the density shows at the window's size.
    std::vector<uint32_t> dense(400 * 200, 0x000000FF);
    Window_Present(window, dense.data(), 400, 200, 400, 2);
    ASSERT_TRUE(TestHook_GrabClient(window, &shown, &width, &height));
    ASSERT_EQ(width, 200);
    // The last pixel of the window: it is blue only if the 400 × 200 buffer is scaled to cover all
    // of 200 × 100.
    EXPECT_EQ(shown[static_cast<size_t>(99 * 200 + 199)], 0x000000FFu);
    // A call without pixels must be accepted too; there is nothing to check beyond its return.
    Window_Present(window, nullptr, 0, 0, 0, 1);
}

TEST_F(WindowTest, IconKeepsItsColoursWithBlackTransparent)
{
    std::vector<uint32_t> icon;
    // No icon has been set yet, so there is none to grab.
    EXPECT_FALSE(TestHook_GrabIcon(window, 2, &icon));
    const uint32_t pixels[] = {0x00FF8000, 0x00000000, 0x00000080, 0x00FFFFFF};
    Window_SetIcon(window, pixels, 2, 2);
    ASSERT_TRUE(TestHook_GrabIcon(window, 2, &icon));
    // The top byte is now opacity: 0x00FF8000 becomes 0xFFFF8000, while pure black stays 0 and so
    // is transparent. Dark blue is not black and stays opaque.
    EXPECT_EQ(icon, (std::vector<uint32_t>{0xFFFF8000u, 0x00000000u, 0xFF000080u, 0xFFFFFFFFu}));
}

TEST_F(WindowTest, PostFromAnotherThreadArrivesOnTheWindowThread)
{
    std::thread poster([this] { Window_Post(window, MSG_USER + 1, 7, 9); });
    // Joined before the events are processed, so the message is certainly posted by then and no
    // waiting is needed.
    poster.join();
    Platform_ProcessEvents(0);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, static_cast<unsigned>(MSG_USER + 1));
    EXPECT_EQ(g_received[0].wparam, 7u);
}

TEST_F(WindowTest, PostToADestroyedWindowIsDropped)
{
    // The old pointer is kept to post to after the window is gone, and the member is cleared so
    // that TearDown leaves it alone.
    Window* gone = window;
    window = nullptr;
    Window_Destroy(gone);
    EXPECT_FALSE(Window_Post(gone, MSG_USER, 0, 0));
    Platform_ProcessEvents(0);
}

TEST_F(WindowTest, CloseButtonGoesThroughTheProcedure)
{
    TestHook_Close(window);
    // The default handling destroyed it after recording MSG_CLOSE and MSG_DESTROY.
    ASSERT_GE(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, static_cast<unsigned>(MSG_CLOSE));
    EXPECT_EQ(g_received[1].message, static_cast<unsigned>(MSG_DESTROY));
    window = nullptr;
}

TEST_F(WindowTest, TimerMessagesRepeatUntilKilled)
{
    Window_SetTimer(window, 5, 10);
    // Waits for two messages to show the repeat, with a limit of 2000 ticks so that a dead timer
    // fails the test instead of hanging it.
    uint32_t start = Clock_GetTicks();
    while (g_received.size() < 2 && Clock_GetTicks() - start < 2000) Platform_ProcessEvents(5);
    Window_KillTimer(window, 5);
    ASSERT_GE(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, static_cast<unsigned>(MSG_TIMER));
    EXPECT_EQ(g_received[0].wparam, 5u);
}

// Each row is depth, command and text, in the order shown. A row followed by a deeper one becomes
// a submenu, as "Sub" does for "Deep", and the null text ends the list.
static const MenuTemplateItem kMenu[] = {
    {0, 0, "File"},
    {1, 100, "Load & go"},
    {1, 0, ""},
    {1, 101, "Quit"},
    {0, 0, "etc"},
    {1, 0, "Sub"},
    {2, 200, "Deep"},
    {1, 102, "Fadeout"},
    {0, 0, nullptr},
};

TEST(MenuTest, TemplateBuildsATreeWithCommandsAndTexts)
{
    Menu* menu = Menu_Load(kMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Menu_GetItemCount(menu), 2);
    Menu* file = Menu_GetSubmenu(menu, 0);
    ASSERT_NE(file, nullptr);
    // The row with the empty text counts as an item, which puts "Quit" at index 2.
    EXPECT_EQ(Menu_GetItemCount(file), 3);
    EXPECT_EQ(Menu_GetItemCommand(file, 0), 100);
    char text[32];
    EXPECT_EQ(Menu_GetItemText(file, 0, text, sizeof(text)), 9);
    EXPECT_STREQ(text, "Load & go");
    // Valid positions are 0 to 2; one past the end reports -1.
    EXPECT_EQ(Menu_GetItemText(file, 3, text, sizeof(text)), -1);
    EXPECT_TRUE(Menu_SetItemText(file, 2, "終了"));
    Menu_GetItemText(file, 2, text, sizeof(text));
    EXPECT_STREQ(text, "終了");
    // Changing the text must leave the item's command as it was.
    EXPECT_EQ(Menu_GetItemCommand(file, 2), 101);
    Menu* etc = Menu_GetSubmenu(menu, 1);
    EXPECT_EQ(Menu_GetItemCommand(Menu_GetSubmenu(etc, 0), 0), 200);
    // Called on the top menu although 102 sits inside "etc", so the search has to go down into
    // submenus. Only "Sub" remains there.
    EXPECT_TRUE(Menu_RemoveCommand(menu, 102));
    EXPECT_EQ(Menu_GetItemCount(etc), 1);
    EXPECT_FALSE(Menu_RemoveCommand(menu, 102));
    Menu_Destroy(menu);
}

TEST(MenuTest, MalformedTemplatesAreRefused)
{
    // A row may go at most one level deeper than the row before it, and the first row has to be at
    // depth 0.
    const MenuTemplateItem jump[] = {{0, 0, "File"}, {2, 1, "Too deep"}, {0, 0, nullptr}};
    const MenuTemplateItem indented[] = {{1, 1, "No parent"}, {0, 0, nullptr}};
    EXPECT_EQ(Menu_Load(jump), nullptr);
    EXPECT_EQ(Menu_Load(indented), nullptr);
}

TEST_F(WindowTest, MenuItemsSendCommandsToTheirWindow)
{
    Menu* menu = Menu_Load(kMenu);
    WindowDesc desc{"menu", 100, 50, true, menu, RecordingProc};
    Window* with_menu = Window_Create(&desc);
    g_received.clear();
    EXPECT_TRUE(Menu_Activate(menu, 101));
    Menu_EnableCommand(menu, 100, false);
    // A disabled command is refused and sends nothing, so the single message counted below belongs
    // to 101.
    EXPECT_FALSE(Menu_Activate(menu, 100));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, static_cast<unsigned>(MSG_COMMAND));
    EXPECT_EQ(LowWord(g_received[0].wparam), 101u);
    // The window goes before the menu it was created with; the menu is still destroyed separately.
    Window_Destroy(with_menu);
    Menu_Destroy(menu);
}
