#pragma once

#include <QFrame>

class ColorChoice;
class ColorChoiceMenu;
class QMenu;

// What the input, output and patch items of the setup view share: the raised
// panel they are drawn in and their colour label. The label shows as a strip
// down the left edge in the label's colour, repainted when the colour
// registry changes that colour. A context-menu request on the strip runs the
// bare colour menu, anywhere else the item's own menu, which carries the
// same choice as its "Set Color Label" sub-menu. What a chosen colour does
// (the modifier-key bulk variants over the item's siblings) is the item's
// own.
//
// GUI thread only.
class ColorLabeledItemFrame : public QFrame
{
    Q_OBJECT

public:
    // The menus the context-menu event runs, made with this item as parent
    // and not yet shown: the full menu (null when the item has none to
    // offer), and the bare colour menu of the colour strip. The caller runs
    // and deletes them.
    virtual QMenu* buildContextMenu() = 0;
    ColorChoiceMenu* buildColorMenu();

    // Whether a point (item coordinates) lies in the colour-strip band.
    bool isPositionInColorStrip(const QPoint& pos) const;

protected:
    explicit ColorLabeledItemFrame(QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Adds the "Set Color Label" sub-menu to a context menu of this item.
    void _addColorLabelMenuTo(QMenu* menu);
    // Runs a menu of this item modally at a global position, then lets it go.
    void _runMenu(QMenu* menu, const QPoint& globalPos);

private slots:
    void _colorChoiceRegColorAtIndexChangedToSLOT(int colorChoiceIndex, const QColor& newColor);
    void _menuColorChoiceSelectedSLOT(ColorChoice* colorChoice);
    void _menuColorClearedSLOT();

private:
    void _doColorMenuAt(const QPoint& pos);
    void _connectColorMenu(ColorChoiceMenu* menu);

    // The label of the item's object: its index in the colour registry, -1
    // for none and once the object has gone.
    virtual int _colorLabelIndex() const = 0;
    // True once the item's object has gone: the item then offers no menu.
    virtual bool _isObjectGone() const { return false; }
    // What a colour menu's choice (a registry index) and its "No Color" do.
    virtual void _setColorLabelFromMenu(int colorChoiceIndex) = 0;
    virtual void _clearColorLabelFromMenu() = 0;
};
