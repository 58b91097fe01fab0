#pragma once

class QPixmap;

// Hands out four small triangle pixmaps (13 x 12, button-text colour), each
// drawn on its first request and shared from then on. The provider owns the
// pixmaps; callers copy them or pass them to QLabel::setPixmap. GUI thread only.
class ArrowPixmapProvider
{
public:
    static ArrowPixmapProvider* GetInstance();
    ~ArrowPixmapProvider();

    QPixmap* getLittleDownArrowPixmap();
    QPixmap* getLittleUpArrowPixmap();
    QPixmap* getLittleRightArrowPixmap();
    QPixmap* getLittleLeftArrowPixmap();

private:
    ArrowPixmapProvider() = default;
    ArrowPixmapProvider(const ArrowPixmapProvider&) = delete;
    ArrowPixmapProvider& operator=(const ArrowPixmapProvider&) = delete;

    static ArrowPixmapProvider* _instance;

    QPixmap* _littleDownArrow = nullptr;
    QPixmap* _littleUpArrow = nullptr;
    QPixmap* _littleRightArrow = nullptr;
    QPixmap* _littleLeftArrow = nullptr;
};
