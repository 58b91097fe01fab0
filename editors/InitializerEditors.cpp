/*
 * Builds and runs the modal initializer editor. The registry entry found by the initializer's name
 * supplies the icon, createEditorForInitializer supplies the body, and the Close button rejects
 * the dialog. editMIDIPatchInitializer creates the dialog here, runs exec, and afterwards frees
 * the dialog only if it still exists.
 */
#include "editors/InitializerEditors.h"

#include "model/MIDIPatchInitializer.h"
#include "processing/InitializerRegistry.h"
#include "widgets/ApplicationLook.h"
#include "widgets/DropShadowLabel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QDialog* createInitializerEditorDialog(MIDIPatchInitializer* mpi, QWidget* parent)
{
    const QString name = mpi->getName();
    InitializerRegistryEntry* entry =
        InitializerRegistry::GetInstance()->getRegistryEntryNamed(name);
    // A name with no registry entry leaves the path empty; that skips the window icon and gives an
    // empty pixmap below.
    const QString iconPath = entry ? entry->getIconPath() : QString();

    auto* dialog = new QDialog(parent);
    auto* mainLayout = new QVBoxLayout(dialog);
    if (!iconPath.isEmpty()) {
        dialog->setWindowIcon(QIcon(iconPath));
    }

    QFont titleFont = getTitleFont();
    titleFont.setBold(true);

    auto* headerLayout = new QHBoxLayout;
    mainLayout->addLayout(headerLayout, 0);
    auto* iconLabel = new QLabel(dialog);
    const QPixmap icon = iconPath.isEmpty() ? QPixmap() : QPixmap(iconPath);
    iconLabel->setPixmap(icon);
    // The label is fixed to the pixmap's size, so a missing icon (a null pixmap, 0x0) takes no
    // room in the header.
    iconLabel->setFixedSize(icon.size());
    headerLayout->addWidget(iconLabel, 0, Qt::AlignVCenter);
    auto* nameLabel = new DropShadowLabel(dialog);
    nameLabel->setFont(titleFont);
    nameLabel->setText(name);
    nameLabel->setToolTip(QStringLiteral("Initializer Name"));
    nameLabel->setWhatsThis(
        QStringLiteral("<b>Initializer name label.</b>  Gives the name/type of this initializer."));
    headerLayout->addWidget(nameLabel, 1, Qt::AlignVCenter);

    mainLayout->addSpacing(10);

    // When no editor exists for the kind, the title and the body say so instead; the dialog still
    // opens, with only Close to use.
    if (QWidget* editor = createEditorForInitializer(mpi, dialog)) {
        dialog->setWindowTitle(QStringLiteral("Edit ") + name);
        mainLayout->addWidget(editor, 0);
    } else {
        const QString unknown = QStringLiteral("(unknown initializer type)");
        dialog->setWindowTitle(QStringLiteral("Edit ") + unknown);
        mainLayout->addWidget(new QLabel(unknown, dialog), 0);
    }

    mainLayout->addSpacing(7);

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    buttonBox->setCenterButtons(true);
    QPushButton* closeButton = buttonBox->button(QDialogButtonBox::Close);
    // Return finishes a number entry; as the dialog's default it would go on
    // to close the editor the value was typed into.
    closeButton->setAutoDefault(false);
    closeButton->setToolTip(QStringLiteral("Close"));
    closeButton->setWhatsThis(
        QStringLiteral("<b>Close button.</b>  Closes this intializer editor."));
    mainLayout->addWidget(buttonBox, 0);
    // Close emits rejected, and reject() ends the exec in editMIDIPatchInitializer.
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    // The size is taken from the hint after every part is added, and fixing it means the dialog
    // cannot be resized.
    dialog->setFixedSize(dialog->sizeHint());
    return dialog;
}

void editMIDIPatchInitializer(MIDIPatchInitializer* mpi, QWidget* parent)
{
    if (!mpi) {
        return;
    }
    // The parent is an item of the setup view, which may be rebuilt while
    // the dialog runs (an input switched by MIDI), taking the dialog with it.
    QPointer<QDialog> dialog = createInitializerEditorDialog(mpi, parent);
    // If the parent takes the dialog with it during exec, the QPointer is empty afterwards and the
    // cleanup below is skipped.
    dialog->exec();
    if (dialog) {
        // The dialog is detached first, so the deferred deletion alone ends its life, whatever
        // happens to the parent in the meantime.
        dialog->setParent(nullptr);
        dialog->deleteLater();
    }
}
