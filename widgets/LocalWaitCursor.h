#pragma once

// Shows the application-wide wait cursor for as long as it lives. Guards nest:
// each restores the cursor that was in force before it, so let them end in
// reverse order of creation (as local objects do).
class LocalWaitCursor
{
public:
    LocalWaitCursor();
    ~LocalWaitCursor();

    LocalWaitCursor(const LocalWaitCursor&) = delete;
    LocalWaitCursor& operator=(const LocalWaitCursor&) = delete;
};
