/*
 * Builds one unparented QIntValidator bounded to 0..127 on the first call and returns that same
 * pointer on every later call.
 */
#include "widgets/CCValIntValidator.h"

CCValIntValidator* CCValIntValidator::_instance = nullptr;

CCValIntValidator* CCValIntValidator::GetInstance()
{
    if (!_instance) {
        _instance = new CCValIntValidator;
    }
    return _instance;
}

CCValIntValidator::CCValIntValidator() : QIntValidator(0, 127, nullptr) {}
