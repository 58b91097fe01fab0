#pragma once

#include "app/MainWindowDialogs.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QStringList>

#include <functional>

// Answers the main window's questions at once, as scripted, and records what
// it was asked and shown.
class ScriptedDialogs : public MainWindowDialogs
{
public:
    struct Box
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        Qt::CursorShape cursorWhileShown; // the override cursor; ArrowCursor when none
        Qt::TextFormat textFormat = Qt::AutoText;
    };

    QString openAnswer;
    QString saveAnswer;
    SaveChoice saveChoice = SaveChoice::Cancel;
    bool replaceAnswer = false;

    QStringList openStarts;
    QStringList saveStarts;
    int saveQuestions = 0;
    QStringList replaceQuestions;
    QList<Box> boxes;
    // Runs while a box is up, as the user could act then (the toolkit's box
    // runs an event loop of its own).
    std::function<void(const Box&)> whileBoxShown;

    QString askForSetupFileToOpen(QWidget*, const QString& startFolder) override
    {
        openStarts << startFolder;
        return openAnswer;
    }
    QString askForSetupFileToSave(QWidget*, const QString& startPath) override
    {
        saveStarts << startPath;
        return saveAnswer;
    }
    SaveChoice askToSaveCurrentSetup(QWidget*) override
    {
        ++saveQuestions;
        return saveChoice;
    }
    bool askToReplaceFile(QWidget*, const QString& filePath) override
    {
        replaceQuestions << filePath;
        return replaceAnswer;
    }
    void showMessageBox(QWidget*, QMessageBox::Icon icon, const QString& title,
                        const QString& text) override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        boxes.append({icon, title, text, cursor ? cursor->shape() : Qt::ArrowCursor});
        if (whileBoxShown) {
            whileBoxShown(boxes.constLast());
        }
    }
    void showFormattedMessageBox(QWidget*, QMessageBox::Icon icon, const QString& title,
                                 const QString& text, Qt::TextFormat textFormat) override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        boxes.append({icon, title, text, cursor ? cursor->shape() : Qt::ArrowCursor, textFormat});
    }
};
