// The X server's key map and pointer state, asked on the toolkit's own connection.
#include "platform/held_input.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <map>

#include "platform/qt/qt_local.h"

// The key code each virtual key last went down with: the server knows key codes, the programs
// virtual keys.
static std::map<unsigned, unsigned> g_key_codes;

static xcb_connection_t* Connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void HeldInput_NoteKeyCode(unsigned vk, unsigned key_code)
{
    if (key_code != 0) g_key_codes[vk] = key_code;
}

bool HeldInput_KeyCode(unsigned key_code)
{
    xcb_connection_t* connection = Connection();
    if (!connection || key_code == 0 || key_code > 255) return false;
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply) return false;
    const bool held = reply->keys[key_code / 8] & (1u << (key_code % 8));
    free(reply);
    return held;
}

bool HeldInput_Key(unsigned vk)
{
    auto it = g_key_codes.find(vk);
    return it != g_key_codes.end() && HeldInput_KeyCode(it->second);
}

bool HeldInput_Button(bool right)
{
    xcb_connection_t* connection = Connection();
    if (!connection) return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return false;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply) return false;
    const bool held = reply->mask & (right ? XCB_KEY_BUT_MASK_BUTTON_3 : XCB_KEY_BUT_MASK_BUTTON_1);
    free(reply);
    return held;
}
