// Message boxes and the file open/save dialogs, answered by the test hooks when they are set.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include <cstring>

#include "platform/message_box.h"
#include "platform/qt/qt_local.h"
#include "platform/qt/test_hook_local.h"

// Asks the user a question or for a file name and blocks until there is an answer. Both entry
// points first look for a test handler and, if one is set, return its result without creating a
// dialog. Otherwise they set up a toolkit dialog, run it, and translate the outcome into an ID
// code or a path written to the caller's buffer.
int MessageBox_Show(Window* owner, const char* text, const char* caption, MessageBoxType type)
{
    if (const MessageBoxHandler& handler = TestHook_GetMessageBoxHandler()) return handler(text, caption, type);
    QMessageBox box(owner ? owner->widget : nullptr);
    box.setWindowTitle(ToQString(caption));
    box.setText(ToQString(text));
    // Without this the toolkit guesses the format, and text that looks like markup would be
    // rendered as such.
    box.setTextFormat(Qt::PlainText);
    switch (type) {
    case MESSAGEBOX_OK:
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MESSAGEBOX_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MESSAGEBOX_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MESSAGEBOX_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // With no Cancel button, Escape has to mean No. The escape button must be one already
        // added, so it is set after the standard buttons.
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    // Covers Cancel and any other result, mapped to an answer this type of box offers.
    default: return type == MESSAGEBOX_OK ? IDOK : type == MESSAGEBOX_YESNO ? IDNO : IDCANCEL;
    }
}

// "dvarp {*.dvarp}\0*.dvarp*\0..." → "dvarp {*.dvarp} (*.dvarp*)" entries.
static QStringList FilterList(const char* filter)
{
    QStringList list;
    if (!filter) return list;
    const char* p = filter;
    while (*p) {
        const char* description = p;
        p += strlen(p) + 1;
        // A description without a pattern after it is dropped.
        if (!*p) break;
        QString patterns = QString::fromUtf8(p);
        p += strlen(p) + 1;
        // The toolkit separates patterns by spaces: "*.a;*.b" becomes "(*.a *.b)".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        list.append(QString::fromUtf8(description) + QStringLiteral(" (") + patterns + QStringLiteral(")"));
    }
    return list;
}

bool FileBox_Run(const FileBoxRequest* request)
{
    if (!request || !request->path || request->size == 0) return false;
    if (const FileBoxHandler& handler = TestHook_GetFileBoxHandler()) return handler(request);
    QFileDialog dialog(request->owner ? request->owner->widget : nullptr, ToQString(request->title));
    dialog.setNameFilters(FilterList(request->filter));
    // The path buffer serves both ways: it proposes a name and folder here and receives the choice
    // at the end.
    QFileInfo proposed(QString::fromUtf8(request->path));
    QString folder = request->initial_folder && *request->initial_folder ? ToQString(request->initial_folder)
                                                                          : proposed.absolutePath();
    dialog.setDirectory(folder);
    // A wildcard in the file field only says which files to list.
    if (!proposed.fileName().contains(QLatin1Char('*'))) dialog.selectFile(proposed.fileName());
    // An extension of "*" means none is appended.
    if (request->default_extension && *request->default_extension && strcmp(request->default_extension, "*") != 0) {
        dialog.setDefaultSuffix(ToQString(request->default_extension));
    }
    if (request->save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    std::string chosen = dialog.selectedFiles().first().toStdString();
    // The size includes the terminating zero: a buffer of 260 takes at most 259 bytes. A longer
    // path is refused rather than cut, leaving the buffer as it was.
    if (chosen.size() >= request->size) return false;
    memcpy(request->path, chosen.c_str(), chosen.size() + 1);
    return true;
}
