/*
 * Builds the application's palettes from a table of role colours. Each palette is cached in a
 * file-scope palette with its own flag. The activated, hover and muted palettes start from a copy
 * of the default palette and change a few roles. Fonts come from one 12-point face with a
 * point-size offset. styleTheApplication installs the style, font and default palette, and two
 * helpers give widgets a common fixed width.
 */
#include "widgets/ApplicationLook.h"

#include "widgets/HvStyle.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace {

// Plain globals with no locking, filled on first use by cachedPalette.
QPalette _normalPalette;
bool _normalPaletteInitialized = false;
QPalette _hoverPalette;
bool _hoverPaletteInitialized = false;
QPalette _activatedPalette;
bool _activatedPaletteInitialized = false;
QPalette _muteButtonMutedPalette;
bool _muteButtonMutedPaletteInitialized = false;

// One colour role, with its colour in each of the three colour groups.
struct RoleColors
{
    QPalette::ColorRole role;
    QRgb active;
    QRgb inactive;
    QRgb disabled;
};

// Active and Inactive differ only in Highlight: an unfocused window keeps a
// grey selection so the focused one stands out.
const RoleColors kDefaultColors[] = {
    {QPalette::Window, qRgb(41, 41, 41), qRgb(41, 41, 41), qRgb(41, 41, 41)},
    {QPalette::WindowText, qRgb(185, 185, 185), qRgb(185, 185, 185), qRgb(71, 71, 71)},
    {QPalette::Base, qRgb(28, 28, 28), qRgb(28, 28, 28), qRgb(28, 28, 28)},
    {QPalette::AlternateBase, qRgb(38, 38, 38), qRgb(38, 38, 38), qRgb(38, 38, 38)},
    {QPalette::Text, qRgb(185, 185, 185), qRgb(185, 185, 185), qRgb(58, 58, 58)},
    {QPalette::ToolTipBase, qRgb(255, 255, 183), qRgb(255, 255, 183), qRgb(255, 255, 183)},
    {QPalette::ToolTipText, qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)},
    {QPalette::Button, qRgb(71, 71, 71), qRgb(71, 71, 71), qRgb(41, 41, 41)},
    {QPalette::ButtonText, qRgb(185, 185, 185), qRgb(185, 185, 185), qRgb(71, 71, 71)},
    // BrightText is dark on purpose.
    {QPalette::BrightText, qRgb(37, 37, 37), qRgb(37, 37, 37), qRgb(37, 37, 37)},
    {QPalette::Light, qRgb(114, 114, 114), qRgb(114, 114, 114), qRgb(114, 114, 114)},
    {QPalette::Midlight, qRgb(71, 71, 71), qRgb(71, 71, 71), qRgb(71, 71, 71)},
    {QPalette::Mid, qRgb(55, 55, 55), qRgb(55, 55, 55), qRgb(55, 55, 55)},
    {QPalette::Dark, qRgb(22, 22, 22), qRgb(22, 22, 22), qRgb(22, 22, 22)},
    {QPalette::Shadow, qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)},
    {QPalette::Highlight, qRgb(63, 127, 202), qRgb(95, 95, 95), qRgb(33, 97, 172)},
    {QPalette::HighlightedText, qRgb(235, 235, 235), qRgb(235, 235, 235), qRgb(235, 235, 235)},
    {QPalette::Link, qRgb(59, 119, 179), qRgb(59, 119, 179), qRgb(59, 119, 179)},
    {QPalette::LinkVisited, qRgb(59, 119, 179), qRgb(59, 119, 179), qRgb(59, 119, 179)},
};

void setRoleColors(QPalette& palette, const RoleColors& c)
{
    palette.setColor(QPalette::Active, c.role, QColor(c.active));
    palette.setColor(QPalette::Inactive, c.role, QColor(c.inactive));
    palette.setColor(QPalette::Disabled, c.role, QColor(c.disabled));
}

// Sets a role in all three groups to the default palette's colour of that
// group made lighter by the given factor.
void setLighterRole(QPalette& palette, QPalette::ColorRole role, int factor)
{
    // Every call copies the default palette; after the first build this is a cache hit.
    const QPalette defaults = getDefaultPalette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // lighter(110) scales brightness by 1.1: Window 41,41,41 becomes about 45,45,45, and with
        // 107 ButtonText 185 becomes about 198.
        palette.setColor(group, role, defaults.color(group, role).lighter(factor));
    }
}

// Builds a palette on its first request and hands out copies of it from then on.
template <typename Build> QPalette cachedPalette(QPalette& cache, bool& built, Build build)
{
    if (!built) {
        cache = build();
        built = true;
    }
    // Returned by value; QPalette is implicitly shared, so a caller that changes its copy leaves
    // the cache as it was.
    return cache;
}

QFont defaultFontResized(int delta)
{
    QFont font = getDefaultFont();
    // 12 pt becomes 14, 13 or 11 for the title, big and small fonts.
    font.setPointSize(font.pointSize() + delta);
    return font;
}

} // namespace

void styleTheApplication()
{
    // QApplication takes ownership of the style. The palette is set after the style because
    // switching styles can reset the application palette.
    QApplication::setStyle(new HvStyle);
    QApplication::setFont(getDefaultFont());
    QApplication::setPalette(getDefaultPalette());
}

QPalette getDefaultPalette()
{
    return cachedPalette(_normalPalette, _normalPaletteInitialized, [] {
        QPalette palette;
        for (const RoleColors& c : kDefaultColors) {
            setRoleColors(palette, c);
        }
        // Qt's placeholder text defaults to half-transparent black, which
        // cannot be seen on this dark Base; use the text colour at half alpha.
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            // Text is 185 grey in Active and Inactive and 58 in Disabled, so each group's
            // placeholder is its own text colour at alpha 128.
            QColor placeholder = palette.color(group, QPalette::Text);
            placeholder.setAlpha(128);
            palette.setColor(group, QPalette::PlaceholderText, placeholder);
        }
        return palette;
    });
}

QPalette getActivatedPalette()
{
    return cachedPalette(_activatedPalette, _activatedPaletteInitialized, [] {
        QPalette palette = getDefaultPalette();
        setRoleColors(palette,
                      {QPalette::Window, qRgb(58, 74, 93), qRgb(58, 74, 93), qRgb(58, 74, 93)});
        // The activated palette lightens WindowText and ButtonText by 7% over the default ones, on
        // a bluish Window and Button.
        setLighterRole(palette, QPalette::WindowText, 107);
        setRoleColors(palette,
                      {QPalette::Button, qRgb(63, 79, 98), qRgb(63, 79, 98), qRgb(63, 79, 98)});
        setLighterRole(palette, QPalette::ButtonText, 107);
        setRoleColors(palette,
                      {QPalette::Base, qRgb(36, 49, 64), qRgb(36, 49, 64), qRgb(58, 74, 93)});
        return palette;
    });
}

QPalette getHoverPalette()
{
    return cachedPalette(_hoverPalette, _hoverPaletteInitialized, [] {
        QPalette palette = getDefaultPalette();
        setLighterRole(palette, QPalette::Window, 110);
        setLighterRole(palette, QPalette::Button, 110);
        return palette;
    });
}

// Only the Button colour changes; every other role, ButtonText included, is
// the default palette's.
QPalette getMuteButtonMutedPalette()
{
    return cachedPalette(_muteButtonMutedPalette, _muteButtonMutedPaletteInitialized, [] {
        QPalette palette = getDefaultPalette();
        setRoleColors(palette, {QPalette::Button, qRgb(203, 138, 50), qRgb(203, 138, 50),
                                qRgb(203, 138, 50)});
        return palette;
    });
}

QFont getDefaultFont()
{
    QFont font(QString::fromLatin1(DEFAULT_FONT_FACE), 12);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont getTitleFont()
{
    return defaultFontResized(+2);
}

QFont getBigFont()
{
    return defaultFontResized(+1);
}

QFont getSmallFont()
{
    return defaultFontResized(-1);
}

QPalette getCurrentApplicationPalette()
{
    return QApplication::palette();
}

QFont getCurrentApplicationFont()
{
    return QApplication::font();
}

void fixBothWidthsToWiderOf(QWidget* first, QWidget* second)
{
    // Works from sizeHint, so call it after text and font are set; the fixed width does not follow
    // later changes.
    const int width = std::max(first->sizeHint().width(), second->sizeHint().width());
    first->setFixedWidth(width);
    second->setFixedWidth(width);
}

void fixAllWidthsToWidestOf(const QList<QWidget*>& widgets)
{
    // An empty list fixes nothing; a list of one fixes that widget to its own hint.
    int width = 0;
    for (QWidget* widget : widgets) {
        width = std::max(width, widget->sizeHint().width());
    }
    for (QWidget* widget : widgets) {
        widget->setFixedWidth(width);
    }
}
