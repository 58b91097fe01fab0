/*
 * Shows the toolkit's stock dialogs for the main window's questions: file choosers for opening and
 * saving setup files, a three-way save prompt, a replace-file warning and plain OK boxes. Each
 * call is modal and returns only after the user answers, and it turns a cancel into an empty path,
 * a Cancel choice or false.
 */
#include "app/MainWindowDialogs.h"

#include "midi/FileUtils.h"
#include "midi/ShownName.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {
// Both the open and the save chooser use this filter, so both list files with the same extension.
const char* const SetupFileFilter = "Plexwyn Setup Files (*.ms)";
}

QString MainWindowDialogs::askForSetupFileToOpen(QWidget* parent, const QString& startFolder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Choose Setup File"), startFolder,
                                        QString::fromLatin1(SetupFileFilter));
}

QString MainWindowDialogs::askForSetupFileToSave(QWidget* parent, const QString& startPath)
{
    QFileDialog dialog(parent, QStringLiteral("Choose Output Location"), startPath,
                       QString::fromLatin1(SetupFileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("ms"));
    // A start path that names an existing file preselects that file; a folder or a new name only
    // sets where the dialog opens.
    if (QFileInfo(startPath).isFile()) {
        dialog.selectFile(startPath);
    }
    // Cancelling, or accepting with nothing selected, gives back an empty path, which the caller
    // treats as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

MainWindowDialogs::SaveChoice MainWindowDialogs::askToSaveCurrentSetup(QWidget* parent)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Save Current Setup"),
                    QStringLiteral("Save current setup before proceeding?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Don't Save"));
    // Pressing Enter answers Save.
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Cancel:
        return SaveChoice::Cancel;
    // Don't Save lands here, and so does any result other than Save or Cancel.
    default:
        return SaveChoice::DontSave;
    }
}

bool MainWindowDialogs::askToReplaceFile(QWidget* parent, const QString& filePath)
{
    // The question shows only the file name, without its folder.
    const QString text = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                             .arg(shownName(getFileNameWithoutThePath(filePath)));
    // No is the default button, so pressing Enter keeps the existing file.
    return QMessageBox::warning(parent, QStringLiteral("Choose Output Location"), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

void MainWindowDialogs::showMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                       const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void MainWindowDialogs::showFormattedMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                                const QString& title, const QString& text,
                                                Qt::TextFormat textFormat)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(textFormat);
    box.exec();
}
