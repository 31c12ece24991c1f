/*
 * Builds a complete game for a test, along with its project and temporary folders. TestGame
 * registers the component types before it creates the runtime, then gives that runtime its
 * physics; LoadScene queues the data and runs one frame to apply it.
 */
#include "support/TestGame.h"

#include <atomic>
#include <string>

#include <unistd.h>

#include "app/GameHost.h"
#include "core/EventManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestComponents.h"

namespace herd::test {

namespace fs = std::filesystem;

fs::path AssetsDir() { return HERDLINE_ASSETS_DIR; }

Project GameProject() {
    std::string error;
    auto project = Project::Load(AssetsDir() / "project.json", error);
    if (!project) throw std::runtime_error(error);
    return std::move(*project);
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running side by side apart, and the counter does so for
    // folders within one process.
    path_ = fs::temp_directory_path() /
            ("herdline-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left a folder of this name.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload reports failure without throwing out of the destructor.
    fs::remove_all(path_, ec);
}

TestGame::TestGame(Project project, std::unique_ptr<SettingsStore> settings)
    : project_(std::move(project)), settings_(settings ? std::move(settings) : std::make_unique<SettingsStore>()) {
    RegisterAllComponents(registry_);
    RegisterTestComponents(registry_);
    runtime_ = std::make_unique<Runtime>(project_, *settings_, registry_);
    runtime_->SetPhysics(std::make_unique<PhysicsWorld>(project_));
}

TestGame::~TestGame() { runtime_.reset(); }

void TestGame::LoadScene(const nlohmann::json& doc, const std::string& fileName) {
    runtime_->LoadSceneData(doc, fileName);
    Frame();
}

GameTest::~GameTest() {
    for (GameEvent* event : EventManager::All()) {
        EXPECT_EQ(event->Count(), 0u) << event->Name() << " kept handlers after the test";
        // Cleared after the check so that one test's leftover handlers do not reach the next test.
        event->Clear();
    }
}

}  // namespace herd::test
