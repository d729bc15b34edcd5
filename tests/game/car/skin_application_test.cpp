// Skins on cars: the setter on a model, the race cars' choice of skin, and the display car that
// follows the equipped skin.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "car_fixture.hpp"
#include "engine/core/random.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/register_render_types.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/progress/local_car_skin.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/skin_setter.hpp"
#include "game/progress/skins_library.hpp"
#include "game/progress/user_preferences.hpp"

namespace {

using cartest::CarWorld;

class SkinApplicationTest : public ::testing::Test, public CarWorld {
protected:
    SkinApplicationTest() {
        // The process id in the path keeps test runs that go on at the same time out of each
        // other's saved data.
        data_ = std::filesystem::temp_directory_path() /
                ("springshot_skins_" + std::to_string(::getpid()));
        ProgressSettings& settings = ProgressSettings::Of(*world);
        settings.persistentDataPath = data_;
        settings.encryptedFileKey = "Pq4tWz8e";
        settings.userPreferencesKey = "Hv7nRx2c";
        library_ = std::make_shared<SkinsLibrary>();
        // The order matters: tests refer to the skins by index, red 0, blue 1 and gold 2. Each
        // gets a material of its own, so a material identifies its skin.
        for (const char* id : {"red", "blue", "gold"}) {
            library_->skins.push_back(
                std::make_shared<SkinData>(id, false, std::make_shared<engine::Material>()));
        }
        // The look the models start with. It belongs to no skin, so finding it on a part proves
        // that the part was left alone.
        authored_ = std::make_shared<engine::Material>();
    }
    ~SkinApplicationTest() override {
        // The world goes first, so that nothing living in it can write to the directory after its
        // removal. The error_code overload is used because a destructor must not throw.
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    void Equip(int i) {
        UserPreferences::instance()->playerData.skinsManager.Equip(*library_->skins[i]);
    }
    // A model with a body, a wheel below it and a hidden spare wheel.
    engine::GameObject& Model(engine::GameObject& under) {
        for (const char* name : {"Body", "Wheel", "Spare"}) {
            engine::GameObject* part = world->CreateGameObject(name);
            part->transform().SetParent(&under.transform(), false);
            part->AddComponent<engine::MeshRenderer>()->sharedMaterial = authored_;
            if (std::string(name) == "Spare") part->SetActive(false);
        }
        return under;
    }
    // Passing true also finds inactive parts, which is what lets a test look at the hidden spare.
    // Returns null if no part has that name.
    std::shared_ptr<engine::Material> MaterialOf(engine::GameObject& model, const char* part) {
        for (engine::MeshRenderer* r : model.GetComponentsInChildren<engine::MeshRenderer>(true))
            if (r->gameObject().name() == part) return r->sharedMaterial;
        return nullptr;
    }
    // Wires the model, the setter and the library onto the car, but leaves the choice of skin to
    // the caller's SetSkin.
    CarController& SkinnedCar(bool bot) {
        CarController& car = Car({0, 1, 0}, bot);
        Model(car.gameObject());
        car.skinSetter = car.gameObject().AddComponent<SkinSetter>();
        car.skins = library_;
        return car;
    }

    std::filesystem::path data_;
    std::shared_ptr<SkinsLibrary> library_;
    std::shared_ptr<engine::Material> authored_;
};

TEST_F(SkinApplicationTest, SetterSkinsEveryActiveMeshAndSharesTheMaterial) {
    engine::GameObject& model = Model(*world->CreateGameObject("Model"));
    SkinSetter* setter = model.AddComponent<SkinSetter>();
    setter->SetSkin(*library_->skins[2]);
    const auto gold = library_->skins[2]->Material();
    EXPECT_EQ(MaterialOf(model, "Body"), gold);
    EXPECT_EQ(MaterialOf(model, "Wheel"), gold);
    EXPECT_EQ(MaterialOf(model, "Spare"), authored_);
}

TEST_F(SkinApplicationTest, PlayerCarWearsTheEquippedSkinWhateverItIsGiven) {
    Equip(1);
    CarController& car = SkinnedCar(false);
    // Gold is offered while blue is equipped, so the two sources can be told apart in the result.
    car.SetSkin(library_->skins[2]);
    EXPECT_EQ(car.skin, library_->skins[1]);
    EXPECT_EQ(MaterialOf(car.gameObject(), "Body"), library_->skins[1]->Material());
}

TEST_F(SkinApplicationTest, BotWearsTheSkinItIsGivenOrARandomOne) {
    CarController& given = SkinnedCar(true);
    given.SetSkin(library_->skins[1]);
    EXPECT_EQ(given.skin, library_->skins[1]);
    CarController& random = SkinnedCar(true);
    random.SetSkin(nullptr);
    ASSERT_NE(random.skin, nullptr);
    // The drawn skin must be the library's own object and not merely one with a known ID.
    EXPECT_EQ(library_->Find(random.skin->ID()), random.skin);
    EXPECT_EQ(MaterialOf(random.gameObject(), "Wheel"), random.skin->Material());
}

// Over many seeds, a bot never wears the skin the player's car has on, whether it draws one or is
// given it back (a re-created bot comes with its old skin); nor, when the record names a skin the
// library does not know (a level opened on its own), the one the player's car falls back to.
TEST_F(SkinApplicationTest, BotsNeverWearTheSkinThePlayerHasOn) {
    for (int equipped = 0; equipped < 4; ++equipped) {
        if (equipped < 3) {
            Equip(equipped);
        } else {
            UserPreferences::instance()->playerData.skinsManager.Equip(SkinData("gone"));
        }
        CarController& player = SkinnedCar(false);
        player.SetSkin(nullptr);
        ASSERT_NE(player.skin, nullptr);
        const std::string mine = player.skin->ID();
        // Rounds 0 to 2 expect the equipped skin. In round 3 the record names "gone", and 3 % 3 =
        // 0 makes the expected fallback the library's first skin, red.
        EXPECT_EQ(mine, library_->skins[static_cast<size_t>(equipped % 3)]->ID());
        std::set<std::string> worn;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            engine::Random::InitState(seed);
            CarController& bot = SkinnedCar(true);
            bot.SetSkin(nullptr);
            ASSERT_NE(bot.skin, nullptr);
            worn.insert(bot.skin->ID());
            // Hands the bot exactly the skin it must refuse, which has to end in one of the other
            // two.
            bot.SetSkin(player.skin);
            ASSERT_NE(bot.skin, nullptr);
            worn.insert(bot.skin->ID());
            world->Destroy(&bot.gameObject());
        }
        EXPECT_EQ(worn.count(mine), 0u) << mine;
        // Both of the others do come up.
        EXPECT_EQ(worn.size(), 2u) << mine;
        // The next round brings its own player car with another skin, so this one is removed
        // first; otherwise two player cars would stand in the world.
        world->Destroy(&player.gameObject());
    }
}

TEST_F(SkinApplicationTest, DisplayCarFollowsTheEquippedSkinAndKeepsItsLookForAnUnknownOne) {
    UserPreferences::instance()->playerData.skinsManager.Equip(SkinData("gone"));
    engine::GameObject& display = Model(*world->CreateGameObject("Display"));
    // Kept inactive while the components are added, so that LocalCarSkin wakes with its library
    // already set.
    display.SetActive(false);
    display.AddComponent<SkinSetter>();
    display.AddComponent<LocalCarSkin>()->skinsLibrary = library_;
    display.SetActive(true);
    Steps(1);
    EXPECT_EQ(MaterialOf(display, "Body"), authored_);
    // Equipping in the garage changes the display car at once.
    GameActions::OnSkinEquiped.Raise(library_->skins[2]);
    // The event was raised by itself, without an Equip call, and no frame was stepped: the handler
    // must apply the skin it was passed.
    EXPECT_EQ(MaterialOf(display, "Body"), library_->skins[2]->Material());

    Equip(0);
    engine::GameObject& second = Model(*world->CreateGameObject("Second"));
    second.SetActive(false);
    second.AddComponent<SkinSetter>();
    second.AddComponent<LocalCarSkin>()->skinsLibrary = library_;
    second.SetActive(true);
    Steps(1);
    // Red was equipped before this car existed, so the car must have taken it from the stored
    // record when it started, not from the event.
    EXPECT_EQ(MaterialOf(second, "Body"), library_->skins[0]->Material());
}

}  // namespace
