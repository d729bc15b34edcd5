#pragma once
// The saved player record: the level reached, level starts, the switches and the skins. Saved
// as compact JSON with the keys in the order of the fields below.

#include <cstdint>
#include <string>
#include <vector>

class SkinData;

class PlayerData {
public:
    // The skins the player owns and wears.
    class SkinsSaver {
    public:
        bool IsUnlocked(const SkinData& skin) const;
        bool IsEquiped(const SkinData& skin) const;
        // Does not check that the skin is owned; callers do.
        void Equip(const SkinData& skin);
        // Keeps the order of unlocking; a skin already owned is not added again.
        void Unlock(const SkinData& skin);
        const std::string& Equiped() const { return equipedSkin; }
        const std::vector<std::string>& Unlocked() const { return unlockedSkinsProgress; }

        bool operator==(const SkinsSaver&) const = default;

        template <class V>
        void Reflect(V& v) {
            v.Field("unlockedSkinsProgress", unlockedSkinsProgress);
            v.Field("equipedSkin", equipedSkin);
        }

    private:
        std::vector<std::string> unlockedSkinsProgress;
        std::string equipedSkin;
    };

    bool tutorialCompleted = false;
    bool music = true;
    bool sound = true;
    bool vibration = true;
    std::int32_t Coins = 50;
    std::int32_t gameRuns = 0;
    // Levels won so far; the level list takes it modulo its length.
    std::int32_t levelId = 0;
    // Level starts.
    std::int32_t levelCount = 0;
    std::int32_t HealthUpradeLvl = 0;
    std::int32_t DamageUpgradeLvl = 0;
    std::int32_t IncomeUpgradeLvl = 0;
    SkinsSaver skinsManager;

    bool operator==(const PlayerData&) const = default;

    // The counters never go below zero: a record holding a negative one was not written by the
    // game. The field and its value, or "" when every counter is in range.
    std::string OutOfRange() const;
    // One more, staying at the largest value rather than wrapping round to a negative one.
    static std::int32_t CountUp(std::int32_t counter);

    template <class V>
    void Reflect(V& v) {
        v.Field("tutorialCompleted", tutorialCompleted);
        v.Field("music", music);
        v.Field("sound", sound);
        v.Field("vibration", vibration);
        v.Field("Coins", Coins);
        v.Field("gameRuns", gameRuns);
        v.Field("levelId", levelId);
        v.Field("levelCount", levelCount);
        v.Field("HealthUpradeLvl", HealthUpradeLvl);
        v.Field("DamageUpgradeLvl", DamageUpgradeLvl);
        v.Field("IncomeUpgradeLvl", IncomeUpgradeLvl);
        v.Field("skinsManager", skinsManager);
    }
};
