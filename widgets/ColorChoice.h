#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// One colour label: a named colour. Besides being a QObject it copies like a
// value, so lists of defaults can be passed around as QList<ColorChoice>: a
// copy is a new, unparented object without the other's connections, and an
// assignment goes through the setters (emitting on a real change).
class ColorChoice : public QObject
{
    Q_OBJECT

public:
    ColorChoice(const QColor& color, const QString& name, QObject* parent = nullptr);
    ColorChoice(const ColorChoice& other);
    ColorChoice& operator=(const ColorChoice& other);
    ~ColorChoice() override;

    QColor getColor() const { return color; }
    QString getName() const { return name; }

    // Each stores and emits only when the value differs from the current one.
    void setColor(const QColor& newColor);
    void setName(const QString& newName);

signals:
    void colorChangedTo(QColor newColor);
    void nameChangedTo(QString newName);

private:
    QColor color;
    QString name;
};
