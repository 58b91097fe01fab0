#pragma once

#include "app/AliasEditorDelegate.h"

// The display-name editor of the input-port table.
class InputAliasEditorDelegate : public AliasEditorDelegate
{
    Q_OBJECT

public:
    explicit InputAliasEditorDelegate(QObject* parent) : AliasEditorDelegate(parent) {}
};
