/*
 * Turns a choice of document or typed numbers into an OnlineJpegRequest. Requests enter the edits
 * through Show, whether they come from the defaults or from a document's rule, and leave through
 * Request, which clamps and converts them back to bytes. The photo's size in millimetres has to be
 * set before a rule is filled in, because the rule's request is computed from it.
 */
#include "output/OnlineFileDialog.h"

#include "platform/rx/TRxSpinEdit.h"
#include "widgets/ButtonsXP.h"
#include "widgets/DesignFont.h"
#include "widgets/TopLineBevel.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace pix {

namespace {

constexpr int MaxSidePx = 10000;
constexpr int MaxKilobytes = 100000;

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 16);
    return label;
}

TRxSpinEdit* MakeEdit(QWidget* parent, const char* name, int maximum, int x, int y) {
    auto* edit = new TRxSpinEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    // Zero is allowed here because it means "no limit" for the file sizes; the constructor raises
    // the minimum to 1 for the pixel edits.
    edit->setRange(0, maximum);
    edit->setGeometry(x, y, 81, 21);
    return edit;
}

// Brings a number outside the edit's range to the nearest bound: 20000 typed as a width gives
// 10000.
int Clamped(const TRxSpinEdit& edit) {
    return std::clamp(edit.asInteger(), int(edit.minValue()), int(edit.maxValue()));
}

} // namespace

OnlineFileDialog::OnlineFileDialog(QWidget* parent)
    : QDialog(parent), VorgabeBox(new QComboBox(this)),
      BreiteEd(MakeEdit(this, "BreiteEd", MaxSidePx, 96, 48)),
      HoeheEd(MakeEdit(this, "HoeheEd", MaxSidePx, 208, 48)),
      MinKbEd(MakeEdit(this, "MinKbEd", MaxKilobytes, 96, 80)),
      MaxKbEd(MakeEdit(this, "MaxKbEd", MaxKilobytes, 208, 80)), Bevel1(new TopLineBevel(this)),
      BitBtn1(new TBitBtnXP(TBitBtnXP::Kind::OK, this)),
      BitBtn2(new TBitBtnXP(TBitBtnXP::Kind::Cancel, this)) {
    setObjectName(QStringLiteral("OnlineFileDialog"));
    setFont(DesignFont());
    setWindowTitle(tr("JPEG für Online-Antrag"));
    setFixedSize(337, 172);

    MakeLabel(this, tr("Vorgabe:"), 16, 20, 72);
    VorgabeBox->setObjectName(QStringLiteral("VorgabeBox"));
    VorgabeBox->setGeometry(96, 16, 225, 23);
    VorgabeBox->addItem(tr("Eigene Angaben"));
    // Documents follow the fixed first entry in list order, so entry n stands for document n - 1.
    // VorgabeBoxChange relies on this.
    for (const OnlinePhotoDocument& document : OnlinePhotoDocuments())
        VorgabeBox->addItem(document.Label);

    MakeLabel(this, tr("Pixel:"), 16, 52, 72);
    MakeLabel(this, QStringLiteral("×"), 184, 52, 16)->setAlignment(Qt::AlignCenter);
    BreiteEd->setRange(1, MaxSidePx);
    HoeheEd->setRange(1, MaxSidePx);
    MakeLabel(this, tr("Dateigröße:"), 16, 84, 76);
    MakeLabel(this, tr("bis"), 184, 84, 22)->setAlignment(Qt::AlignCenter);
    MakeLabel(this, tr("KB"), 294, 84, 30);
    MakeLabel(this, tr("(0: keine Grenze)"), 96, 104, 225);

    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(0, 172 - 50, 337, 50);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(72, 134, 89, 27);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(176, 134, 89, 27);

    // The activated signal comes only from the user's choice, and also when the same entry is
    // picked again, which restores that document's values over typed ones.
    connect(VorgabeBox, &QComboBox::activated, this, &OnlineFileDialog::VorgabeBoxChange);
    // Comes after the ranges are set, and uses the 35 x 45 mm the members start with.
    Show(DefaultOnlineJpegRequest(widthMm_, heightMm_));
}

void OnlineFileDialog::SetPhotoSizeMm(double widthMm, double heightMm) {
    widthMm_ = widthMm;
    heightMm_ = heightMm;
    // Only the first call replaces the edits with defaults for the real photo; later calls just
    // update the proportions, so typed values survive.
    if (!shownOnce_)
        Show(DefaultOnlineJpegRequest(widthMm, heightMm));
    shownOnce_ = true;
}

void OnlineFileDialog::Show(const OnlineJpegRequest& request) {
    BreiteEd->setValue(request.Width);
    HoeheEd->setValue(request.Height);
    // The minimum is rounded up in units of 1024 bytes and the maximum down in units of 1000, so
    // neither shown bound is looser than the request: 20000 bytes at least shows 20, 500999 at
    // most shows 500.
    MinKbEd->setValue(double((request.MinBytes + 1023) / 1024));
    MaxKbEd->setValue(double(request.MaxBytes / 1000));
}

void OnlineFileDialog::FillFrom(const OnlinePhotoRule& rule) {
    Show(OnlineJpegRequestFor(rule, widthMm_, heightMm_));
}

OnlineJpegRequest OnlineFileDialog::Request() const {
    OnlineJpegRequest request;
    request.Width = Clamped(*BreiteEd);
    request.Height = Clamped(*HoeheEd);
    request.MinBytes = MinKilobytesToBytes(Clamped(*MinKbEd));
    request.MaxBytes = MaxKilobytesToBytes(Clamped(*MaxKbEd));
    return request;
}

void OnlineFileDialog::VorgabeBoxChange(int index) {
    const std::vector<OnlinePhotoDocument>& documents = OnlinePhotoDocuments();
    // Entry 0 leaves the edits as they are.
    if (index >= 1 && std::size_t(index) <= documents.size())
        FillFrom(documents[std::size_t(index) - 1].Rule);
}

std::optional<OnlineJpegRequest> RunOnlineFileDialog(OnlineFileDialog& dialog, double widthMm,
                                                     double heightMm) {
    // Must precede exec, so that a document chosen in the dialog is computed for this photo.
    dialog.SetPhotoSizeMm(widthMm, heightMm);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Request();
}

} // namespace pix
