/*
 * Lazily creates the one delay validator, 0..500, that all entries share.
 */
#include "widgets/MilliSecDelayValIntValidator.h"

MilliSecDelayValIntValidator* MilliSecDelayValIntValidator::_instance = nullptr;

MilliSecDelayValIntValidator* MilliSecDelayValIntValidator::GetInstance()
{
    if (!_instance) {
        _instance = new MilliSecDelayValIntValidator;
    }
    return _instance;
}

// No parent, so deleting any entry never deletes the shared validator.
MilliSecDelayValIntValidator::MilliSecDelayValIntValidator() : QIntValidator(0, 500, nullptr) {}
