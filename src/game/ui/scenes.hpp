#pragma once
// Names of the scenes the screens open by name.

class Scenes {
public:
    static constexpr const char MAIN_MENU[] = "MainMenu";
    static constexpr const char GAME_ROOM[] = "GameRoom";
};
