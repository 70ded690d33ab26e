// What the Qt back end's files share: the window record behind the opaque Window handle, the
// client-area widget and the helpers that turn toolkit events into window messages.
#pragma once

#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <map>
#include <string>

#include "platform/dialog.h"
#include "platform/window.h"

class QTimer;
class QMenuBar;
class ClientArea;
class DialogWidget;

struct ControlEntry {
    ControlKind kind;
    QWidget* widget;
    int buddy;          // up-down: the id of the control it steps; −1 for none
    int minimum, maximum;
};

struct Window {
    bool is_dialog;
    uint64_t serial;            // distinguishes a new window at a freed window's address
    QWidget* widget;            // the top-level QMainWindow or the QDialog
    ClientArea* client;         // top-level windows only
    WindowProc proc;
    void* user_data;
    Window* parent;
    Menu* menu;
    std::map<unsigned, QTimer*> timers;
    // Presented pixels (a reference to the caller's buffer, see Window_Present).
    QImage presented;
    int presented_ratio = 1;  // buffer pixels per program pixel
    bool painting;              // inside MSG_PAINT
    bool presenting;            // repaint triggered by Window_Present
    int min_client_width, min_client_height;
    // Dialogs.
    DialogWidget* dialog;
    std::string dialog_name;
    std::map<int, ControlEntry> controls;
    bool dialog_running;
    bool dialog_ended;
    intptr_t dialog_result;
};

class ClientArea : public QWidget {
public:
    explicit ClientArea(Window* window);
    Window* window;
    bool accept_drops = false;
    // Keys (virtual key → key code) and buttons (MSG_LBUTTONDOWN, MSG_RBUTTONDOWN) the program
    // was told went down and not yet that they came up.
    std::map<unsigned, unsigned> keys_down;
    unsigned buttons_down = 0;
    // The program is told that whatever is held counts as released (MSG_CANCELMODE).
    void CancelHeld();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab reaches the program
};

class DialogWidget : public QDialog {
public:
    DialogWidget(Window* window, QWidget* parent);
    Window* window;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// Records the key code virtual key `vk` went down with, for HeldInput_Key.
void HeldInput_NoteKeyCode(unsigned vk, unsigned key_code);
// Whether the window system reports key code `key_code` held now (false where it cannot tell).
bool HeldInput_KeyCode(unsigned key_code);

// Screen pixels per program pixel (1 or 2), fixed by Platform_Init. The programs see a screen
// of program pixels: every position and size the window functions take or give is in them.
int Qt_Scale();
// Screen pixels to program pixels, rounded down (so both screen pixels of a doubled pixel give
// that pixel, and −1 stays left of 0).
inline int Qt_ToProgram(int screen)
{
    const int s = Qt_Scale();
    return screen >= 0 ? screen / s : -((-screen + s - 1) / s);
}

// Registry of live windows, for posts from other threads and for the capture.
void Window_Register(Window* window);
void Window_Unregister(Window* window);

QString ToQString(const char* text);
// Copies UTF-8 into a bounded buffer, cut before a partial character; returns the full length.
size_t CopyUtf8(const std::string& text, char* out, size_t size);
size_t CopyQString(const QString& text, char* out, size_t size);

// Toolkit key ↔ virtual-key code.
unsigned VirtualKeyFromQt(int qt_key);
int QtKeyFromVirtualKey(unsigned virtual_key);

// Messages raised by toolkit events; the test hooks reuse them.
void Client_DeliverActivate(Window* window, bool active);
void Client_DeliverClose(Window* window);
void Dialog_DeliverCommand(Window* dialog, int id, unsigned notification);

// Menus: builds the menu bar for a window and forgets it again.
void Menu_Attach(Menu* menu, Window* window, QMenuBar* bar);
void Menu_Detach(Menu* menu);
