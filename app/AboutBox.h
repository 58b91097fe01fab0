#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

class DropShadowLabel;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The small, fixed-size About box: the application's icon and name in a
// header, a rich-text body below, and a centred OK button. Links in the body
// open through the desktop, not inside the box. Made on the stack by the
// main window and run with exec(). GUI thread only.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    AboutBox(QString appName, QPixmap appPixmap, QString aboutText, QWidget* parent);

private slots:
    void _linkActivatedSLOT(const QString& link);

private:
    void _buildUI();
    void _makeConnections();

    QString appName;
    QPixmap appPixmap;
    QString aboutText;

    QVBoxLayout* mainLayout = nullptr;
    QHBoxLayout* headerLayout = nullptr;
    QLabel* iconLabel = nullptr;
    DropShadowLabel* nameLabel = nullptr;
    QHBoxLayout* bodyLayout = nullptr;
    QLabel* bodyLabel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
