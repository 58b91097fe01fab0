#pragma once

#include <QIntValidator>

// The one validator of a patch's message delay in milliseconds, 0..500. Every
// delay entry shares it (an entry does not own its validator).
class MilliSecDelayValIntValidator : public QIntValidator
{
    Q_OBJECT

public:
    // Made on first use, never deleted.
    static MilliSecDelayValIntValidator* GetInstance();

private:
    MilliSecDelayValIntValidator();

    static MilliSecDelayValIntValidator* _instance;
};
