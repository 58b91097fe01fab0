#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The modal questions and message boxes of the main window, gathered behind
// one seam: the window asks through it for file names, for the save-prompt
// answer, for permission to replace a file, and to show warnings and errors.
// The default implementation shows the toolkit's dialogs and boxes; tests put
// in a subclass that answers at once. GUI thread only.
class MainWindowDialogs
{
public:
    enum class SaveChoice
    {
        Save,
        DontSave,
        Cancel
    };

    virtual ~MainWindowDialogs() = default;

    // "Choose Setup File": an existing ".ms" file, or empty when cancelled.
    virtual QString askForSetupFileToOpen(QWidget* parent, const QString& startFolder);
    // "Choose Output Location", starting at a folder or at a file. The dialog
    // adds ".ms" to a name typed without an extension before it checks for
    // an existing file, so its own question covers the name written.
    virtual QString askForSetupFileToSave(QWidget* parent, const QString& startPath);
    // "Save current setup before proceeding?" with Save, Don't Save, Cancel.
    virtual SaveChoice askToSaveCurrentSetup(QWidget* parent);
    // Whether an existing file the save dialog did not ask about may be
    // replaced.
    virtual bool askToReplaceFile(QWidget* parent, const QString& filePath);
    // A modal box with a single OK button.
    virtual void showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                const QString& text);
    // The same, with the text taken as rich text or as plain text (a text
    // with outside content is never left to guessing).
    virtual void showFormattedMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                         const QString& title, const QString& text,
                                         Qt::TextFormat textFormat);
};
