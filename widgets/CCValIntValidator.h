#pragma once

#include <QIntValidator>

// The one shared validator of a 7-bit controller value, 0..127.
class CCValIntValidator : public QIntValidator
{
    Q_OBJECT

public:
    // Made on first use, never deleted.
    static CCValIntValidator* GetInstance();

private:
    CCValIntValidator();

    static CCValIntValidator* _instance;
};
