#include "widgets/MIDIPortChannelSelector.h"

#include "midi/MIDIPortInfo.h"
#include "widgets/MenuItemText.h"
#include "widgets/ModifierKeysKeepMenuOpen.h"
#include "widgets/PlainTextToolTip.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPointer>

namespace {

const char* const kInputIcon = ":/icons/midi_input_16x16.png";
const char* const kOutputIcon = ":/icons/midi_output_16x16.png";

// What a menu item stands for. The choice is read back from here rather than
// from the item's text, which a platform theme may decorate with accelerator
// marks. A channel of -1 (the "(none)" item) keeps the current channel.
QVariant choiceData(const QString& portName, int channel)
{
    return QVariantList{portName, channel};
}

QFont enlarged(QFont font, qreal points)
{
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() + points);
    } else if (font.pixelSize() > 0) {
        // A pixel-sized font: one point is 4/3 pixels at 96 dpi.
        font.setPixelSize(font.pixelSize() + qRound(points * 4 / 3));
    }
    return font;
}

} // namespace

MIDIPortChannelSelector::MIDIPortChannelSelector(MIDIPortType portType, QWidget* parent)
    : ShrinkableTextMenuButton(parent), portType(portType)
{
    const QString firstPort =
        portType == MIDIInputPortType ? getNameOfFirstInputPort() : getNameOfFirstOutputPort();
    setMIDIPortNameAndChannel(firstPort, 0, Qt::NoModifier, false);

    connect(this, &MenuButton::menuRequested, this, &MIDIPortChannelSelector::_doMenuSLOT);
    MIDIPortInfo* directory = MIDIPortInfo::GetInstance();
    if (portType == MIDIInputPortType) {
        connect(directory, &MIDIPortInfo::inputPortAliasedTo, this,
                &MIDIPortChannelSelector::_inputPortAliasedToSLOT);
    } else {
        connect(directory, &MIDIPortInfo::outputPortAliasedTo, this,
                &MIDIPortChannelSelector::_outputPortAliasedToSLOT);
    }
}

void MIDIPortChannelSelector::setMIDIPortNameAndChannel(const QString& newPortName,
                                                        BYTE newChannelIdx,
                                                        Qt::KeyboardModifiers modifiers,
                                                        bool emitSignal)
{
    portName = newPortName;
    channelIdx = newChannelIdx;
    _setTextFromCurrentData();
    if (emitSignal) {
        emit portAndChannelChangedTo(portName, channelIdx, modifiers);
    }
}

void MIDIPortChannelSelector::indicatePortOpen(bool open)
{
    QFont font = QApplication::font();
    if (!portName.isEmpty() && !open) {
        font.setItalic(true);
    }
    setFont(font);
    _setToolTip(open);
}

void MIDIPortChannelSelector::_doMenuSLOT()
{
    const bool inputSide = portType == MIDIInputPortType;
    const QStringList portNames = inputSide ? getInputPortNames() : getOutputPortNames();
    const QIcon icon(QLatin1String(inputSide ? kInputIcon : kOutputIcon));
    MIDIPortInfo* directory = MIDIPortInfo::GetInstance();

    const MIDIPortChannelUsageMole usage(portType);
    QFont portInUseFont = font();
    portInUseFont.setBold(true);
    portInUseFont.setItalic(true);
    portInUseFont = enlarged(portInUseFont, 1);
    const QFont channelInUseFont = enlarged(portInUseFont, 1);

    auto* menu = new QMenu(this);
    menu->setMinimumWidth(width());

    QAction* noneItem = menu->addAction(QStringLiteral("(none)"));
    noneItem->setData(choiceData(QString(), -1));
    if (portName.isEmpty()) {
        noneItem->setIcon(icon);
    }
    menu->addSeparator();

    for (const QString& port : portNames) {
        const bool use = inputSide ? directory->shouldInputPortBeUsed(port)
                                   : directory->shouldOutputPortBeUsed(port);
        if (!use) {
            continue;
        }
        const bool isCurrentPort = port == portName;
        const bool portInUse = usage.isPortBeingUsed(port);

        QMenu* portMenu = menu->addMenu(menuItemText(_getPortDisplayName(port)));
        portMenu->setObjectName(port);
        if (isCurrentPort) {
            portMenu->menuAction()->setIcon(icon);
        }
        if (portInUse) {
            portMenu->menuAction()->setFont(portInUseFont);
        }

        // "Any" never gets the in-use font, even when the setup uses the port
        // on any channel.
        QAction* anyItem = portMenu->addAction(QStringLiteral("Any"));
        anyItem->setData(choiceData(port, AnyMIDIChannel));
        if (isCurrentPort && channelIdx == AnyMIDIChannel) {
            anyItem->setIcon(icon);
        }
        portMenu->addSeparator();

        for (int channel = 0; channel < 16; ++channel) {
            QAction* item = portMenu->addAction(QString::number(channel + 1));
            item->setData(choiceData(port, channel));
            if (isCurrentPort && channelIdx == channel) {
                item->setIcon(icon);
            }
            if (portInUse && usage.isPortChannelBeingUsed(port, BYTE(channel))) {
                item->setFont(channelInUseFont);
            }
        }
    }

    // The modifiers held at the choice ask for the bulk changes, so the
    // player may press them with the menu open.
    ModifierKeysKeepMenuOpen::install(menu);
    // The choice and the modifiers are taken when the choice is made: keys
    // let go while the menu closes do not count. A choice in a sub-menu is
    // announced by the top menu too.
    bool chosen = false;
    QVariantList choice;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const QMetaObject::Connection choiceTaken =
        connect(menu, &QMenu::triggered, menu, [&](QAction* action) {
            chosen = true;
            choice = action->data().toList();
            modifiers = QApplication::keyboardModifiers();
        });

    // The owner's item, and this selector with it, may be removed while the
    // menu runs; the menu, a child of the selector, then goes too.
    const QPointer<MIDIPortChannelSelector> self(this);
    const QPointer<QMenu> guard(menu);
    menu->exec(mapToGlobal(QPoint(0, 0)));
    if (!self) {
        return;
    }
    // The handler refers to this call's own variables.
    disconnect(choiceTaken);

    if (chosen && choice.size() == 2) {
        const QString chosenPort = choice.at(0).toString();
        const int chosenChannel = choice.at(1).toInt();
        setMIDIPortNameAndChannel(chosenPort, chosenChannel < 0 ? channelIdx : BYTE(chosenChannel),
                                  modifiers, true);
    }

    if (guard) {
        guard->setParent(nullptr);
        guard->deleteLater();
    }
}

void MIDIPortChannelSelector::_inputPortAliasedToSLOT(QString aliasedPortName, QString)
{
    if (aliasedPortName == portName) {
        _setTextFromCurrentData();
    }
}

void MIDIPortChannelSelector::_outputPortAliasedToSLOT(QString aliasedPortName, QString)
{
    if (aliasedPortName == portName) {
        _setTextFromCurrentData();
    }
}

QString MIDIPortChannelSelector::_getPortDisplayName(const QString& name)
{
    MIDIPortInfo* directory = MIDIPortInfo::GetInstance();
    if (portType == MIDIInputPortType) {
        if (directory->doesInputPortHaveAnAlias(name)) {
            return directory->getInputPortAlias(name);
        }
    } else if (directory->doesOutputPortHaveAnAlias(name)) {
        return directory->getOutputPortAlias(name);
    }
    return name;
}

void MIDIPortChannelSelector::_setTextFromCurrentData()
{
    if (portName.isEmpty()) {
        setDisplayText(QStringLiteral("(none)"));
        return;
    }
    QString text = _getPortDisplayName(portName);
    if (channelIdx != AnyMIDIChannel) {
        text += QStringLiteral(", Ch. ") + QString::number(int(channelIdx) + 1);
    }
    setDisplayText(text);
}

void MIDIPortChannelSelector::_setToolTip(bool open)
{
    const bool inputSide = portType == MIDIInputPortType;
    if (portName.isEmpty()) {
        setToolTip(inputSide ? QStringLiteral("(no MIDI input)")
                             : QStringLiteral("(no MIDI output)"));
        return;
    }
    QString tip = inputSide ? QStringLiteral("Input From ") : QStringLiteral("Output To ");
    tip += _getPortDisplayName(portName);
    if (channelIdx == AnyMIDIChannel) {
        tip += QStringLiteral(", Any Channel");
    } else {
        tip += QStringLiteral(", Channel ") + QString::number(int(channelIdx) + 1);
    }
    if (!open) {
        tip += QLatin1Char('\n') + QStringLiteral("(not currently open)");
    }
    // Plain text, as the port's name is typed by the user or the system.
    setToolTip(plainTextToolTip(tip));
}
