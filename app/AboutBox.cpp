/*
 * Builds a fixed-size About dialog from a name, a pixmap and rich text, then wires link clicks and
 * the OK button. The constructor builds the widgets before it connects them, because the
 * connections need the body label and the button box to exist already.
 */
#include "app/AboutBox.h"

#include "widgets/DropShadowLabel.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

AboutBox::AboutBox(QString appName, QPixmap appPixmap, QString aboutText, QWidget* parent)
    : QDialog(parent), appName(std::move(appName)), appPixmap(std::move(appPixmap)),
      aboutText(std::move(aboutText))
{
    _buildUI();
    _makeConnections();
}

void AboutBox::_buildUI()
{
    setWindowTitle(QStringLiteral("About ") + appName);

    mainLayout = new QVBoxLayout(this);

    headerLayout = new QHBoxLayout;
    iconLabel = new QLabel(this);
    // The label takes the pixmap's device-independent size, so a pixmap with a device pixel ratio
    // of 2 fills half its pixel size; that height also sets the name font below.
    iconLabel->setFixedSize(appPixmap.deviceIndependentSize().toSize());
    iconLabel->setPixmap(appPixmap);
    headerLayout->addWidget(iconLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);

    nameLabel = new DropShadowLabel(this);
    QFont nameFont = font();
    nameFont.setBold(true);
    // The name is two thirds of the icon height and never under one pixel: a 32-pixel icon gives
    // 32*2/3 = 21 pixels.
    nameFont.setPixelSize(qMax(1, iconLabel->height() * 2 / 3));
    nameLabel->setFont(nameFont);
    nameLabel->setText(appName);
    headerLayout->addWidget(nameLabel, 1, Qt::AlignLeft | Qt::AlignVCenter);
    mainLayout->addLayout(headerLayout);

    mainLayout->addSpacing(10);

    bodyLayout = new QHBoxLayout;
    bodyLayout->addSpacing(30);
    bodyLabel = new QLabel(this);
    bodyLabel->setTextFormat(Qt::RichText);
    // The label does not open links itself; linkActivated fires instead, and _linkActivatedSLOT
    // hands the URL to the desktop.
    bodyLabel->setOpenExternalLinks(false);
    bodyLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    bodyLabel->setText(aboutText);
    bodyLayout->addWidget(bodyLabel, 1);
    bodyLayout->addSpacing(30);
    mainLayout->addLayout(bodyLayout);

    mainLayout->addSpacing(10);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttonBox->setCenterButtons(true);
    mainLayout->addWidget(buttonBox, 0);

    // Sized only after every part is in, so the fixed size fits the header, the body and the
    // button row.
    setFixedSize(sizeHint());
}

void AboutBox::_makeConnections()
{
    connect(bodyLabel, &QLabel::linkActivated, this, &AboutBox::_linkActivatedSLOT);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

void AboutBox::_linkActivatedSLOT(const QString& link)
{
    QDesktopServices::openUrl(QUrl(link));
}
