// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help_window.h"

#include "app/help_text.h"
#include "ui/button_pictures.h"
#include "ui/form_controls.h"
#include "ui/ui_style.h"
#include "platform/web_address.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>

namespace app {

// Builds a fixed-size help dialog and keeps it centred on its parent's screen. The constructor
// places every widget at fixed coordinates, fills the read-only text box and connects the two
// buttons, one closing the dialog, the other opening the web address it shows. Showing the dialog
// centres it twice: before it appears, and again in the show event, when its frame can be
// measured.
ThelpDlg::ThelpDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("helpDlg"));
    setWindowTitle(QStringLiteral("岚舸JPEG文件批量缩放器 简易帮助"));
    // The call replaces the whole set of window flags, so the title bar, system menu and close
    // button have to be named too.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(790, 542);
    setFont(ui::songFont(16));
    ui::setBackground(this, ui::kSkyBlue);

    Bevel2 = ui::bevelFrame(this, "Bevel2", QRect(8, 6, 153, 7));
    Bevel3 = ui::bevelFrame(this, "Bevel3", QRect(32, 22, 129, 7));
    Bevel4 = ui::bevelFrame(this, "Bevel4", QRect(48, 38, 113, 7));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(208, 8, 32, 32);
    Image2->setPixmap(ui::programPicture(32));

    Label2 = new QLabel(QStringLiteral("JPEG文件批量缩放器"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(256, 8, 263, 29);
    Label2->setFont(ui::lishuFont(29));
    ui::setTextColour(Label2, ui::kDarkTeal);
    Label3 = ui::placedLabel(this, "Label3", 552, 16, QStringLiteral("(版本1.20) "));

    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(8, 48, 777, 449);
    RichEdit1->setFont(ui::songFont(16));
    // The text brings its own line breaks and indents, which wrapping would upset; longer lines
    // are reached with the horizontal bar.
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setPlainText(HelpText());
    RichEdit1->setReadOnly(true);
    // setReadOnly() resets the interaction flags, so these must follow it. They let the text be
    // selected by mouse and keyboard, but not edited.
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RichEdit1->setUndoRedoEnabled(false);
    QPalette paper = RichEdit1->palette();
    paper.setColor(QPalette::Base, ui::kHelpPaper);
    paper.setColor(QPalette::Text, Qt::black);
    RichEdit1->setPalette(paper);

    Bevel1 = ui::bevelFrame(this, "Bevel1", QRect(15, 503, 36, 36));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(17, 505, 32, 32);
    Image1->setPixmap(ui::makerLogo(32));
    Image1->setCursor(Qt::PointingHandCursor);

    Label1 = ui::placedLabel(this, "Label1", 64, 512, QStringLiteral("dirivid "));
    ui::setTextColour(Label1, Qt::red);

    SpeedButton2 =
        ui::flatButton(this, "SpeedButton2", QRect(200, 504, 161, 30), platform::MakerWebAddress);
    SpeedButton2->setToolTip(platform::MakerWebAddress);
    QFont underlined = SpeedButton2->font();
    underlined.setUnderline(true);
    SpeedButton2->setFont(underlined);
    ui::setTextColour(SpeedButton2, ui::kLinkBlue);
    SpeedButton2->setCursor(Qt::PointingHandCursor);
    SpeedButton2->setToolButtonStyle(Qt::ToolButtonTextOnly);

    SpeedButton1 =
        ui::flatButton(this, "SpeedButton1", QRect(680, 504, 97, 30), QStringLiteral("知道了"),
                       ui::buttonPicture(ui::ButtonPicture::Confirm));

    connect(SpeedButton1, &QToolButton::clicked, this, &ThelpDlg::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &ThelpDlg::SpeedButton2Click);
}

// Moves the dialog by the distance between two centres. On an available area of 1920 x 1040 at (0,
// 0), the centre is (959, 519); a frame of 790 x 572 at (0, 0) has its centre at (394, 285), so
// the dialog moves by (565, 234). Without a screen it stays where it is.
void ThelpDlg::centreOnScreen()
{
    QScreen *on = parentWidget() ? parentWidget()->screen() : screen();
    if (!on)
        return;
    // By the frame as it stands, so that a platform's own offsets cancel out.
    const QPoint shift = on->availableGeometry().center() - frameGeometry().center();
    if (!shift.isNull())
        move(pos() + shift);
}

void ThelpDlg::setVisible(bool visible)
{
    // Centred on the screen, not on the main window: a moved window is not
    // placed again by the dialog itself.
    if (visible)
        centreOnScreen();
    QDialog::setVisible(visible);
}

void ThelpDlg::showEvent(QShowEvent *event)
{
    // Once shown, its frame is known.
    centreOnScreen();
    QDialog::showEvent(event);
}

// Closing only hides the dialog and ends its modal loop; the object stays for the next showing, as
// WA_DeleteOnClose is not set here.
void ThelpDlg::SpeedButton1Click()
{
    close();
}

void ThelpDlg::SpeedButton2Click()
{
    platform::OpenWebAddress(platform::MakerWebAddress);
}

} // namespace app
