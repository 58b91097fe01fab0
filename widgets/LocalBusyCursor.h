#pragma once

// Shows the application-wide busy cursor for as long as it lives. Guards nest:
// each restores the cursor that was in force before it, so let them end in
// reverse order of creation (as local objects do).
class LocalBusyCursor
{
public:
    LocalBusyCursor();
    ~LocalBusyCursor();

    LocalBusyCursor(const LocalBusyCursor&) = delete;
    LocalBusyCursor& operator=(const LocalBusyCursor&) = delete;
};
