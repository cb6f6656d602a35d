// TAboutBox, the about box "Info": the program's picture, name, notice line
// with the start year, texts and a button that opens the maker's web page.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <functional>

class QLabel;
class QUrl;

namespace pix {

class BevelPanel;
class TBitBtnXP;

// The caption with its first "XXXX" replaced by year (decimal, no leading
// zeros); unchanged when it has none.
QString InsertYear(QString caption, int year);

class TAboutBox final : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(TAboutBox)

public:
    // Asks the desktop to open a web address; the outcome is not checked.
    using UrlOpener = std::function<void(const QUrl&)>;

    // Runs FormCreate.
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;
    TAboutBox(const TAboutBox&) = delete;
    TAboutBox& operator=(const TAboutBox&) = delete;

    BevelPanel* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Copyright;
    QLabel* Comments;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TBitBtnXP* BitBtnXP1; // the web address
    TBitBtnXP* BitBtn1;   // OK

    void FormCreate();
    void BitBtnXP1Click();

    // QDesktopServices::openUrl unless replaced (tests).
    void SetUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }

private:
    UrlOpener urlOpener_;
};

inline TAboutBox* AboutBox = nullptr;

} // namespace pix
