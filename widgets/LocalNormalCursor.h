#pragma once

// Shows the application-wide arrow cursor for as long as it lives. Guards nest:
// each restores the cursor that was in force before it, so let them end in
// reverse order of creation (as local objects do).
class LocalNormalCursor
{
public:
    LocalNormalCursor();
    ~LocalNormalCursor();

    LocalNormalCursor(const LocalNormalCursor&) = delete;
    LocalNormalCursor& operator=(const LocalNormalCursor&) = delete;
};
