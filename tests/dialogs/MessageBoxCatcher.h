#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

// Answers every message box that comes up while it lives: records what the
// box said and presses its OK (or first) button, so code that runs a box
// with exec() goes on. Polls, since the box is opened by a blocking call.
class MessageBoxCatcher : public QObject
{
public:
    struct Box
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QWidget* parent;
        Qt::TextFormat textFormat;
        QRect frame; // where the box stood, its frame included
    };

    MessageBoxCatcher()
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, &MessageBoxCatcher::_poll);
        timer.start();
    }

    QList<Box> boxes;

private:
    void _poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == answered) {
            return;
        }
        answered = box;
        boxes.append({box->icon(), box->windowTitle(), box->text(), box->parentWidget(),
                      box->textFormat(), box->frameGeometry()});
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (!button && !box->buttons().isEmpty()) {
            button = box->buttons().constFirst();
        }
        if (button) {
            button->click();
        } else {
            box->reject();
        }
    }

    QTimer timer;
    QPointer<QMessageBox> answered;
};
