#pragma once

#include "app/AliasEditorDelegate.h"

// The display-name editor of the output-port table.
class OutputAliasEditorDelegate : public AliasEditorDelegate
{
    Q_OBJECT

public:
    explicit OutputAliasEditorDelegate(QObject* parent) : AliasEditorDelegate(parent) {}
};
