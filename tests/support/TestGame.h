#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/data/Project.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/storage/SettingsStore.h"

namespace herd::test {

// The project of the game's own assets.
Project GameProject();
std::filesystem::path AssetsDir();
// A fresh, empty folder under the system's temp folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A whole running game for one test: the real runtime with every component type
// of the game plus the test components, stored settings in memory unless a data
// folder is given, and a fixed frame delta.
class TestGame {
public:
    explicit TestGame(Project project = GameProject(), std::unique_ptr<SettingsStore> settings = nullptr);
    ~TestGame();

    Runtime& GetRuntime() { return *runtime_; }
    Scene& CurrentScene() { return runtime_->CurrentScene(); }
    SettingsStore& Settings() { return *settings_; }
    Project& GetProject() { return project_; }

    void Frame(double dt = kDt) { runtime_->Frame(dt); }
    void Frames(int n, double dt = kDt) {
        for (int i = 0; i < n; ++i) runtime_->Frame(dt);
    }
    // Loads scene data (applied by the next frame, which this runs).
    void LoadScene(const nlohmann::json& doc, const std::string& fileName = "test_scene.json");

    static constexpr double kDt = 1.0 / 60.0;

private:
    Project project_;
    std::unique_ptr<SettingsStore> settings_;
    ComponentRegistry registry_;
    std::unique_ptr<Runtime> runtime_;
};

// Checks that no handler outlived its test: every scene removes its handlers on
// unload. The check runs after the derived fixture's members are gone.
class GameTest : public ::testing::Test {
protected:
    ~GameTest() override;
};

}  // namespace herd::test
