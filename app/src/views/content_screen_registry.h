#pragma once

// The screens of the home screen's content area, registered with HomeContentScreens once at
// start-up (the application root does it before the first page opens). See the .cpp file for
// how a screen adds itself.
class ContentScreenRegistry {
public:
    // Registers every screen that is built and leaves the other kinds empty (their menu
    // entries show an empty content area). Replaces whatever was registered before.
    static void registerAll();
};
