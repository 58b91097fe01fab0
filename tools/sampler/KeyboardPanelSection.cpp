#include "SamplerKit.h"
#include "SamplerSections.h"
#include "SamplerSetup.h"

#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "widgets/CurrentRouteKeyboardWidget.h"
#include "widgets/KeyWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

QWidget* buildKeyboardPanelSection()
{
    MIDIRoutingSetup* stage = SamplerSetup::stage();
    MIDIRoutingSetupManager* holder = MIDIRoutingSetupManager::GetInstance();
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);

    // The panel as it looks without a setup: made while none is current, and
    // then kept from following the holder.
    holder->clearCurrentRoutingSetup(false);
    auto* inactive = new CurrentRouteKeyboardWidget;
    QObject::disconnect(holder, nullptr, inactive, nullptr);
    holder->setCurrentRoutingSetup(stage, false);

    auto* active = new CurrentRouteKeyboardWidget;
    // About as wide as in a main window, so the keyboard scrolls.
    active->setFixedWidth(760);
    inactive->setFixedWidth(760);
    layout->addWidget(SamplerKit::caption(
        "following \"Keys\": keyswitches Strings 24, Choir 25, Brass 26, Harp 28; notes held "
        "48 v45, 60 v100, 64 v127, 66 v100; bend 12500, modulation 72"));
    layout->addWidget(active);
    layout->addWidget(SamplerKit::caption("no setup: inactive"));
    layout->addWidget(inactive);

    // The sliders and icons, magnified, and the keyswitches' names.
    auto* details = new QHBoxLayout;
    auto* sliders = new QLabel;
    const int height = active->height();
    sliders->setFixedSize(QSize(60, height) * 2);
    details->addWidget(sliders);
    QStringList tips;
    for (KeyWidget* key : active->findChildren<KeyWidget*>()) {
        if (key->backgroundRole() == QPalette::Midlight) {
            tips << QString("%1: %2").arg(key->getNoteNum()).arg(key->toolTip());
        }
    }
    std::sort(tips.begin(), tips.end());
    details->addWidget(SamplerKit::caption("magnified: pitch-bend and modulation\nsliders "
                                           "over their icons\n\nkeyswitch tool tips:\n" +
                                           tips.join("\n")),
                       0, Qt::AlignTop);
    details->addStretch(1);
    layout->addLayout(details);

    SamplerKit::onBeforeScreenshot([active, inactive, sliders, height] {
        // Scrolled as a main window restores it, with the keyswitches and
        // the held notes in sight.
        active->setHorizontalScrollAmount(15 * 14 - 20);
        inactive->setHorizontalScrollAmount(15 * 14 - 20);
        const QPixmap left = active->grab(QRect(0, 0, 60, height));
        sliders->setPixmap(left.scaled(left.size() * 2));
    });
    return widget;
}
