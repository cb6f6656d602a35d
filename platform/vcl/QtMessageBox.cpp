/*
 * Maps the device layer's numeric message box types and answers to QMessageBox and back. A type
 * packs two fields, the buttons in its low four bits and the icon in the next four.
 * ShowQtMessageBox has them decoded by buttonsFor and iconFor, runs the box and turns the pressed
 * button into an answer with idFor. The QString overload converts its texts to UTF-8 and calls the
 * char pointer form.
 */
#include "platform/vcl/QtMessageBox.h"

#include "platform/gdi/WindowHandle.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

namespace pix {

namespace {

// Button sets (the low four bits of the type) and answers beyond those the
// device layer names.
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;

QMessageBox::StandardButtons buttonsFor(UINT type) {
    // Masking drops the icon bits: 0x0024 leaves 0x0004, so Yes and No. A value without a case
    // gets a lone OK button.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconFor(UINT type) {
    // The same 0x0024 leaves 0x0020 here; a value without a case shows no icon.
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int idFor(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    // Cancel ends here, as does any result not listed above.
    default:
        return IDCANCEL;
    }
}

} // namespace

int ShowQtMessageBox(const MessageBoxRequest& request) {
    // An owner whose object is not a widget gives nullptr, and the box then opens without a
    // parent.
    QWidget* owner =
        request.owner != nullptr ? qobject_cast<QWidget*>(request.owner->object) : nullptr;
    // Only a missing caption falls back to the display name; one that is present but empty is used
    // as it is.
    const QString caption = request.caption ? QString::fromStdString(*request.caption)
                                            : QGuiApplication::applicationDisplayName();
    QMessageBox box(iconFor(request.type), caption, QString::fromStdString(request.text),
                    buttonsFor(request.type), owner);
    return idFor(box.exec());
}

MessageBoxHandler InstallQtMessageBox() {
    return SetMessageBoxHandler(&ShowQtMessageBox);
}

int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type) {
    // Named locals keep the UTF-8 bytes alive until the call below has returned.
    const QByteArray textBytes = text.toUtf8();
    const QByteArray captionBytes = caption.toUtf8();
    // A null QString is passed on as nullptr, that is as no caption, while an empty one stays an
    // empty text. The char pointer arguments select the other overload, not this one again.
    return MessageBox(owner, textBytes.constData(),
                      caption.isNull() ? nullptr : captionBytes.constData(), type);
}

} // namespace pix
