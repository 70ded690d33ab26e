// Modal dialogs from templates: one toolkit widget per control, placed in dialog units, each
// reporting to the dialog procedure as MSG_COMMAND with its id and a notification.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/base/resource.h"
#include "platform/qt/qt_local.h"
#include "platform/qt/test_hook_local.h"

// Builds a modal dialog from a template, runs it in a nested event loop and gives back the result
// its procedure chose. Dialog_Run makes the widgets and files them by id in the dialog's control
// map; the Dialog_ functions find them there and act by the widget's real type, so a wrong id or
// kind does nothing or returns a neutral value. User actions travel the other way, from toolkit
// signals through Dialog_DeliverCommand to the procedure. Only Dialog_End sets the ended flag, and
// from then on no more commands are delivered.
DialogWidget::DialogWidget(Window* w, QWidget* parent) : QDialog(parent), window(w) {}

// Escape and the close button: MSG_CLOSE first, IDCANCEL when the procedure leaves it.
void DialogWidget::reject()
{
    if (!window || window->dialog_ended) return;
    // A zero result means the procedure did not handle the message. It may still have ended the
    // dialog while returning 0, hence the second test before IDCANCEL follows.
    if (Window_Send(window, MSG_CLOSE, 0, 0) == 0 && !window->dialog_ended) {
        Dialog_DeliverCommand(window, IDCANCEL, NOTIFY_CLICKED);
    }
}

// The toolkit must not close the window by itself: the event is refused and reject() asks the
// procedure, so the dialog stays open until Dialog_End is called.
void DialogWidget::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

// Every control signal passes through here. The ended test matters because a widget can still
// signal between Dialog_End and its deletion, when the procedure considers the dialog finished.
void Dialog_DeliverCommand(Window* dialog, int id, unsigned notification)
{
    if (!dialog || dialog->dialog_ended) return;
    Window_Send(dialog, MSG_COMMAND, MakeLong(id, static_cast<int>(notification)), 0);
}

// Null for a null dialog or an unknown id, which lets the public functions below accept both. The
// const_cast lets the const getters share this lookup with the setters.
static ControlEntry* Find(const Window* dialog, int id)
{
    if (!dialog) return nullptr;
    auto it = dialog->controls.find(id);
    return it == dialog->controls.end() ? nullptr : const_cast<ControlEntry*>(&it->second);
}

// Text that is no int counts as 0: an empty field, a lone "-", or digits too large for an int.
// Blanks around the number are accepted, so " 7 " gives 7.
static int ParseInt(const QString& text)
{
    bool ok = false;
    int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// One click on an arrow: reads the buddy edit, adds the step and clamps to the range. With a range
// of 0 to 100, "250" stepped up becomes 251 and then 100, and an empty field stepped up becomes 1.
// Writing the text back fires the edit's textChanged, so the procedure gets NOTIFY_CHANGED under
// the edit's id, not the arrows'; at a limit the text stays the same and nothing is sent.
static void StepUpDown(Window* dialog, int id, int delta)
{
    ControlEntry* updown = Find(dialog, id);
    if (!updown) return;
    ControlEntry* buddy = Find(dialog, updown->buddy);
    if (!buddy) return;
    auto* edit = qobject_cast<QLineEdit*>(buddy->widget);
    if (!edit) return;
    int value = ParseInt(edit->text()) + delta;
    if (value < updown->minimum) value = updown->minimum;
    if (value > updown->maximum) value = updown->maximum;
    edit->setText(QString::number(value));
}

// Creates the widget for one template entry as a child of the dialog widget, which owns and
// deletes it. Texts are given to the constructors before the signals are connected, so building a
// dialog sends no commands. The lambdas hold the bare dialog pointer, so the dialog has to outlive
// its widgets; Dialog_Run deletes them in that order.
static QWidget* MakeControl(Window* dialog, const ControlTemplate& c, int last_id, ControlEntry* entry)
{
    QWidget* parent = dialog->widget;
    QString text = ToQString(c.text);
    int id = c.id;
    entry->buddy = -1;
    entry->minimum = 0;
    entry->maximum = 100;
    switch (c.kind) {
    case CONTROL_STATIC: {
        auto* label = new QLabel(text, parent);
        // Without this the label would guess the format, and a text containing tags would be shown
        // as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        Qt::Alignment h = (c.style & CONTROL_CENTER) ? Qt::AlignHCenter : (c.style & CONTROL_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
        label->setAlignment(h | Qt::AlignTop);
        return label;
    }
    case CONTROL_GROUP:
        return new QGroupBox(text, parent);
    case CONTROL_BUTTON: {
        auto* button = new QPushButton(text, parent);
        // In a dialog the toolkit makes push buttons auto-default, so Enter would press whichever
        // one has the focus. Turned off, Enter goes to the button marked CONTROL_DEFAULT.
        button->setAutoDefault(false);
        if (c.style & CONTROL_DEFAULT) button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, [dialog, id] { Dialog_DeliverCommand(dialog, id, NOTIFY_CLICKED); });
        return button;
    }
    case CONTROL_EDIT: {
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly(c.style & CONTROL_READONLY);
        if (c.style & CONTROL_NUMBER) {
            // Digits are typed directly: no input method, and only a signed integer fits.
            edit->setAttribute(Qt::WA_InputMethodEnabled, false);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), edit));
        }
        if (c.style & CONTROL_DECIMAL) {
            edit->setAttribute(Qt::WA_InputMethodEnabled, false);
            // Both parts around the point are optional, so unfinished input such as "-", "5." or
            // ".5" is accepted while the user types; a second point is not.
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), edit));
        }
        // textChanged also fires when the program sets the text, so Dialog_SetItemText on an edit
        // brings NOTIFY_CHANGED back to the procedure before it returns. Check boxes and drop
        // lists use signals that only user actions raise.
        QObject::connect(edit, &QLineEdit::textChanged, [dialog, id] { Dialog_DeliverCommand(dialog, id, NOTIFY_CHANGED); });
        return edit;
    }
    case CONTROL_MULTILINE: {
        auto* edit = new QPlainTextEdit(text, parent);
        edit->setReadOnly(c.style & CONTROL_READONLY);
        // Tab moves to the next control instead of typing a tab character.
        edit->setTabChangesFocus(true);
        QObject::connect(edit, &QPlainTextEdit::textChanged, [dialog, id] { Dialog_DeliverCommand(dialog, id, NOTIFY_CHANGED); });
        return edit;
    }
    case CONTROL_UPDOWN: {
        auto* box = new QWidget(parent);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* up = new QToolButton(box);
        auto* down = new QToolButton(box);
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        layout->addWidget(up);
        layout->addWidget(down);
        // The arrows serve the control made just before them in the template, so the order of
        // template entries matters. If that one has the id -1 it is not in the control map, and
        // the arrows do nothing.
        entry->buddy = last_id;
        entry->minimum = 0;
        entry->maximum = 100;
        QObject::connect(up, &QToolButton::clicked, [dialog, id] { StepUpDown(dialog, id, 1); });
        QObject::connect(down, &QToolButton::clicked, [dialog, id] { StepUpDown(dialog, id, -1); });
        return box;
    }
    case CONTROL_CHECK: {
        auto* check = new QCheckBox(text, parent);
        QObject::connect(check, &QCheckBox::clicked, [dialog, id] { Dialog_DeliverCommand(dialog, id, NOTIFY_CLICKED); });
        return check;
    }
    case CONTROL_DROPLIST: {
        auto* combo = new QComboBox(parent);
        QObject::connect(combo, &QComboBox::activated, [dialog, id] { Dialog_DeliverCommand(dialog, id, NOTIFY_SELCHANGE); });
        return combo;
    }
    case CONTROL_LISTVIEW: {
        auto* list = new QListWidget(parent);
        list->setIconSize(QSize(16, 16));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Told once the selection itself changed: a click makes the clicked row current before it
        // selects it, the arrow keys select first, and the procedure asks for the selection.
        QObject::connect(list, &QListWidget::itemSelectionChanged, [dialog, id] { Dialog_DeliverCommand(dialog, id, NOTIFY_SELCHANGE); });
        QObject::connect(list, &QListWidget::itemActivated, [dialog, id] { Dialog_DeliverCommand(dialog, id, NOTIFY_ACTIVATE); });
        return list;
    }
    case CONTROL_PROGRESS: {
        auto* bar = new QProgressBar(parent);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    }
    }
    // An unknown kind gives no widget; Dialog_Run skips the entry.
    return nullptr;
}

// Blocks in a nested event loop until the procedure calls Dialog_End, then returns the result
// given there. Returns -1 without calling the procedure when there is no template or no
// application object yet.
intptr_t Dialog_Run(Window* owner, const DialogTemplate* t, DialogProc proc, intptr_t param)
{
    if (!t || !qApp) return -1;
    Window* dialog = new Window{};
    dialog->is_dialog = true;
    dialog->proc = proc;
    dialog->parent = owner;
    dialog->dialog_name = t->name ? t->name : "";
    auto* widget = new DialogWidget(dialog, owner ? owner->widget : nullptr);
    dialog->widget = widget;
    dialog->dialog = widget;
    widget->setWindowTitle(ToQString(t->title));
    widget->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Dialog units: a quarter of the average character width, an eighth of the line height.
    QFontMetrics metrics(widget->font());
    int base_x = metrics.averageCharWidth() > 0 ? metrics.averageCharWidth() : 6;
    int base_y = metrics.height() > 0 ? metrics.height() : 13;
    // Multiplies before dividing to keep the precision: with an average character width of 7, 50
    // units are 350 / 4 = 87 pixels, where dividing first would give 50.
    auto dx = [base_x](int units) { return units * base_x / 4; };
    auto dy = [base_y](int units) { return units * base_y / 8; };
    widget->setFixedSize(dx(t->width), dy(t->height));

    int last_id = -1;
    QWidget* first_focus = nullptr;
    for (int i = 0; i < t->control_count; i++) {
        const ControlTemplate& c = t->controls[i];
        ControlEntry entry{c.kind, nullptr, -1, 0, 100};
        QWidget* w = MakeControl(dialog, c, last_id, &entry);
        if (!w) continue;
        entry.widget = w;
        int height = dy(c.height);
        if (c.kind == CONTROL_DROPLIST) height = w->sizeHint().height();  // the template gives the open list's height
        w->setGeometry(dx(c.x), dy(c.y), dx(c.width), height);
        // A group box may come after the controls it frames; lowered, it neither covers them nor
        // takes their clicks.
        if (c.kind == CONTROL_GROUP) w->lower();
        if (c.style & CONTROL_HIDDEN) w->hide();
        if (c.style & CONTROL_DISABLED) w->setEnabled(false);
        if (!first_focus && w->focusPolicy() != Qt::NoFocus && c.kind != CONTROL_GROUP) first_focus = w;
        // Controls with id -1 are shown but cannot be reached by the Dialog_ functions. If an id
        // is repeated, the later control takes the entry.
        if (c.id != -1) dialog->controls[c.id] = entry;
        last_id = c.id;
    }
    if (first_focus) first_focus->setFocus();
    widget->winId();  // the frame is known before centring
    Window_Register(dialog);

    // The controls exist and are registered by now, so the procedure can fill them. It may also
    // end the dialog here, in which case the loop below never starts and the result is returned at
    // once.
    Window_Send(dialog, MSG_INITDIALOG, 0, param);
    if (!dialog->dialog_ended) {
        dialog->dialog_running = true;
        if (TestHook_GetDialogHandler()) {
            uint64_t serial = dialog->serial;
            // exec() blocks, so the handler is queued beforehand and runs from inside the dialog's
            // own loop. With the widget as context, the call is dropped if the widget is deleted
            // first.
            QTimer::singleShot(0, widget, [dialog, serial] {
                (void)serial;
                if (!dialog->dialog_ended) TestHook_GetDialogHandler()(dialog, dialog->dialog_name.c_str());
            });
        }
        widget->exec();
        dialog->dialog_running = false;
    }
    intptr_t result = dialog->dialog_result;
    Window_Destroy(dialog);
    // Cleared first so that reject() finds no window during the teardown. The widget then goes
    // before the Window, because its controls' signal handlers still point to the latter.
    widget->window = nullptr;
    delete widget;
    delete dialog;
    return result;
}

// The first call wins: later ones return early and leave the result alone. Called during
// MSG_INITDIALOG there is no loop to leave yet, so only the flag and the result are stored.
void Dialog_End(Window* dialog, intptr_t result)
{
    if (!dialog || !dialog->is_dialog || dialog->dialog_ended) return;
    dialog->dialog_ended = true;
    dialog->dialog_result = result;
    // The 0 is not used; Dialog_Run reads dialog_result instead.
    if (dialog->dialog_running) dialog->dialog->done(0);
}

// The pointer belongs to the dialog and is valid only as long as it exists.
const char* Dialog_GetName(const Window* dialog)
{
    return dialog && dialog->is_dialog ? dialog->dialog_name.c_str() : "";
}

bool Dialog_HasItem(const Window* dialog, int id)
{
    return Find(dialog, id) != nullptr;
}

// A static text taller than its place (a message's second line, a long reason) grows downwards;
// the controls below it and the dialog grow with it, so the whole text shows.
static void FitLabel(Window* dialog, QLabel* label)
{
    // Needs the label's final width and its word wrap, both set when the dialog was built.
    // Example: a label at y 10, 16 high, needing 48, grows by 32 and its old bottom is 26. A
    // button at y 30 moves to 62, a group box from 0 to 60 becomes 92 high, and a control beside
    // the label at y 12 stays. A shorter text later does not shrink anything back.
    const int needed = label->heightForWidth(label->width());
    const int grow = needed - label->height();
    if (grow <= 0) return;
    const int bottom = label->y() + label->height();
    QWidget* widget = dialog->widget;
    // Direct children only: the arrow buttons inside an up-down box move with their box and must
    // not be shifted a second time.
    for (QWidget* w : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == label) continue;
        if (w->y() >= bottom) w->move(w->x(), w->y() + grow);
        else if (w->y() <= label->y() && w->y() + w->height() >= bottom) w->resize(w->width(), w->height() + grow);
    }
    label->resize(label->width(), needed);
    widget->setFixedSize(widget->width(), widget->height() + grow);
}

// Returns false for an unknown id and for kinds without a settable text, such as drop lists, list
// views and progress bars. QAbstractButton covers push buttons and check boxes alike.
bool Dialog_SetItemText(Window* dialog, int id, const char* text)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return false;
    QString s = ToQString(text);
    QWidget* w = c->widget;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(s);
        FitLabel(dialog, label);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(s);
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(s);
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(s);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->setPlainText(s);
    else return false;
    return true;
}

// Returns the full length in UTF-8 bytes, even when the buffer was too small and the copy was cut;
// a result of size or more means it was cut. An unknown id yields an empty text and 0. Unlike the
// setter it also reads a drop list's current entry.
size_t Dialog_GetItemText(const Window* dialog, int id, char* text, size_t size)
{
    ControlEntry* c = Find(dialog, id);
    QString s;
    if (c) {
        QWidget* w = c->widget;
        if (auto* label = qobject_cast<QLabel*>(w)) s = label->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w)) s = group->title();
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) s = button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w)) s = edit->text();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) s = plain->toPlainText();
        else if (auto* combo = qobject_cast<QComboBox*>(w)) s = combo->currentText();
    }
    return CopyQString(s, text, size);
}

void Dialog_LimitText(Window* dialog, int id, int characters)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return;
    // Zero or less restores the toolkit's default limit of 32767. A text already longer than the
    // new limit is cut.
    if (auto* edit = qobject_cast<QLineEdit*>(c->widget)) edit->setMaxLength(characters > 0 ? characters : 32767);
}

void Dialog_SetCheck(Window* dialog, int id, bool checked)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return;
    if (auto* check = qobject_cast<QCheckBox*>(c->widget)) check->setChecked(checked);
}

bool Dialog_GetCheck(const Window* dialog, int id)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return false;
    auto* check = qobject_cast<QCheckBox*>(c->widget);
    return check && check->isChecked();
}

void Dialog_EnableItem(Window* dialog, int id, bool enable)
{
    if (ControlEntry* c = Find(dialog, id)) c->widget->setEnabled(enable);
}

bool Dialog_IsItemEnabled(const Window* dialog, int id)
{
    ControlEntry* c = Find(dialog, id);
    return c && c->widget->isEnabled();
}

void Dialog_ShowItem(Window* dialog, int id, bool show)
{
    if (ControlEntry* c = Find(dialog, id)) c->widget->setVisible(show);
}

bool Dialog_IsItemVisible(const Window* dialog, int id)
{
    ControlEntry* c = Find(dialog, id);
    // isHidden() rather than isVisible(): before the dialog is on screen, as during
    // MSG_INITDIALOG, nothing is visible yet, but a control counts as hidden only if it was hidden
    // itself.
    return c && !c->widget->isHidden();
}

// Limits given in the wrong order are swapped, so minimum never exceeds maximum. The buddy's text
// is left as it is and clamped only at the next step.
void Dialog_SetUpDownRange(Window* dialog, int id, int minimum, int maximum)
{
    ControlEntry* c = Find(dialog, id);
    if (!c || c->kind != CONTROL_UPDOWN) return;
    c->minimum = minimum < maximum ? minimum : maximum;
    c->maximum = minimum < maximum ? maximum : minimum;
}

void Dialog_SetProgress(Window* dialog, int id, int percent)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return;
    // Clamped here because the bar ignores a value outside its range: 130 shows as 100 instead of
    // leaving the old value.
    if (auto* bar = qobject_cast<QProgressBar*>(c->widget)) bar->setValue(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

int Dialog_GetProgress(const Window* dialog, int id)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return 0;
    auto* bar = qobject_cast<QProgressBar*>(c->widget);
    return bar ? bar->value() : 0;
}

// Keeps the icons as a property on the list widget, where Dialog_ListAdd looks them up by number.
// Call it before adding rows, since rows already there keep the icons they have.
void Dialog_ListSetImages(Window* dialog, int id, const char* const* names, int count)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return;
    auto* list = qobject_cast<QListWidget*>(c->widget);
    if (!list) return;
    QList<QVariant> icons;
    for (int i = 0; i < count; i++) {
        ResourceBlock block{};
        QPixmap pixmap;
        if (names[i] && Resource_Find(names[i], "ICON", &block)) {
            pixmap.loadFromData(block.data, static_cast<uint>(block.size));
        }
        // A missing or unreadable icon still takes a place, so the numbers of those after it stay
        // right.
        icons.append(pixmap.isNull() ? QVariant() : QVariant(QIcon(pixmap)));
    }
    list->setProperty("dorvak_icons", icons);
}

// Appends an entry and returns its index, or -1 if the control is not a list. Signals are blocked
// so that filling a list does not look to the procedure like a choice by the user.
int Dialog_ListAdd(Window* dialog, int id, const char* text, int image)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return -1;
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        combo->blockSignals(true);
        combo->addItem(ToQString(text));
        // The toolkit selects the first entry added to an empty combo box by itself; this undoes
        // that.
        if (combo->count() == 1) combo->setCurrentIndex(-1);  // a new list starts with no selection
        combo->blockSignals(false);
        return combo->count() - 1;
    }
    if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        auto* item = new QListWidgetItem(ToQString(text));
        // Stored even if no icon matches, so Dialog_ListGetImage returns the number given here.
        item->setData(Qt::UserRole, image);
        QList<QVariant> icons = list->property("dorvak_icons").toList();
        if (image >= 0 && image < icons.size() && icons[image].isValid()) item->setIcon(icons[image].value<QIcon>());
        list->blockSignals(true);
        list->addItem(item);
        list->blockSignals(false);
        return list->count() - 1;
    }
    return -1;
}

// The icons from Dialog_ListSetImages stay on the widget, so the list can be refilled without
// setting them again.
void Dialog_ListClear(Window* dialog, int id)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return;
    c->widget->blockSignals(true);
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) combo->clear();
    else if (auto* list = qobject_cast<QListWidget*>(c->widget)) list->clear();
    c->widget->blockSignals(false);
}

int Dialog_ListGetCount(const Window* dialog, int id)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return 0;
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) return combo->count();
    if (auto* list = qobject_cast<QListWidget*>(c->widget)) return list->count();
    return 0;
}

// An index out of range is turned into -1, no current entry. Blocked signals keep the procedure
// from getting NOTIFY_SELCHANGE for a change it made itself.
void Dialog_ListSetSelection(Window* dialog, int id, int index)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return;
    c->widget->blockSignals(true);
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    else if (auto* list = qobject_cast<QListWidget*>(c->widget)) list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
    c->widget->blockSignals(false);
}

int Dialog_ListGetSelection(const Window* dialog, int id)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return -1;
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        // Asks for the selection, not the current row: the two differ for a moment during a click,
        // and a row can be current without being selected.
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.first());
    }
    return -1;
}

size_t Dialog_ListGetText(const Window* dialog, int id, int index, char* text, size_t size)
{
    ControlEntry* c = Find(dialog, id);
    QString s;
    if (c) {
        if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
            if (index >= 0 && index < combo->count()) s = combo->itemText(index);
        } else if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
            // item() returns null for an index out of range, so the text stays empty, as it does
            // for the combo box above.
            if (QListWidgetItem* item = list->item(index)) s = item->text();
        }
    }
    return CopyQString(s, text, size);
}

// The image number given to Dialog_ListAdd. Drop lists do not store one and give -1, as does an
// index without a row.
int Dialog_ListGetImage(const Window* dialog, int id, int index)
{
    ControlEntry* c = Find(dialog, id);
    if (!c) return -1;
    auto* list = qobject_cast<QListWidget*>(c->widget);
    if (!list) return -1;
    QListWidgetItem* item = list->item(index);
    return item ? item->data(Qt::UserRole).toInt() : -1;
}
