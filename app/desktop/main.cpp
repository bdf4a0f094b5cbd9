#include "AppDelegate.h"
#include "CommandLine.h"
#include "FolderLock.h"
#include "FoodData.h"
#include "HeadlessRun.h"
#include "RaiseRequest.h"
#include "ResourceFolder.h"
#include "ScreenStart.h"
#include "SecondStart.h"
#include "WindowRun.h"
#include "core/DynObject.h"
#include "systemfunction/DesktopSystemPlatform.h"

#include "engine/base/FreeMemory.h"
#include "engine/base/Log.h"
#include "engine/base/Printable.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/ViewFactory.h"
#include "engine/testing/InputScript.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    engine::giveLargeBlocksPagesOfTheirOwn();
    std::string error;
    auto cl = CommandLine::parse(argc, argv, error);
    if (!cl) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(CommandLine::usage(argv[0]).c_str(), stdout);
        return 0;
    }

    // A recorded session says how it started; a script that cannot be read is refused by the run itself.
    if (!cl->scriptFile.empty()) {
        std::string ignored;
        if (auto script = engine::InputScript::load(cl->scriptFile, ignored)) cl->takeScriptStart(script->start());
    }

    engine::FileUtils& files = engine::FileUtils::getInstance();
    const ResourceFolder found = cl->resourceFolder.empty() ? defaultResourceFolder() : ResourceFolder{};
    const std::string resources = cl->resourceFolder.empty() ? found.path : cl->resourceFolder;
    // A wrong folder would start an empty game that cannot be played: said at once instead.
    const std::string resourceOption = cl->resourceFolder.empty() ? found.description : "--resources";
    if (!engine::FileUtils::directoryExistsAt(resources)) {
        std::fprintf(stderr, "%s: %s is not a folder\n", resourceOption.c_str(), engine::printable(resources).c_str());
        return 2;
    }
    if (std::string missing = AppDelegate::firstMissingStartResource(resources); !missing.empty()) {
        std::fprintf(stderr, "%s: %s does not hold the game's resources (no %s)\n", resourceOption.c_str(),
                     engine::printable(resources).c_str(), missing.c_str());
        return 2;
    }
    if (!cl->recordFile.empty()) {
        std::error_code ec;
        auto folder = std::filesystem::absolute(cl->recordFile, ec).parent_path();
        if (!engine::FileUtils::directoryExistsAt(folder.string())) {
            std::fprintf(stderr, "--record: the folder %s does not exist\n", engine::printable(folder.string()).c_str());
            return 2;
        }
    }
    files.setResourceRoot(resources);
    if (!cl->dataFolder.empty()) files.setWritablePath(cl->dataFolder);
    if (!cl->picturesFolder.empty()) DesktopSystemPlatform::getInstance().setPicturesFolder(cl->picturesFolder);

    if (!cl->startScreen.empty() && !DynObject::findClassInfo(cl->startScreen)) {
        std::string known;
        for (const auto& name : DynObject::registeredNames()) known += (known.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "--screen: no screen is registered as %s; the screens are %s\n",
                     engine::printable(cl->startScreen).c_str(), known.c_str());
        return 2;
    }
    if (!cl->flavor.empty()) {
        const auto& flavors = FoodData::getAllFlavor();
        if (std::find(flavors.begin(), flavors.end(), cl->flavor) == flavors.end()) {
            std::string known;
            for (const auto& f : flavors) known += (known.empty() ? "" : ", ") + f;
            std::fprintf(stderr, "--flavor takes one of %s\n", known.c_str());
            return 2;
        }
        FoodData::setFlavor(cl->flavor);
    }

    // One game at a time in a writable folder, held from before anything reads or writes the saved pictures: two
    // games on one folder would overwrite and delete each other's lollipops.
    const std::string writable = files.getWritablePath();
    const FolderLock lock = FolderLock::take(writable);
    if (lock.outcome() == FolderLock::Outcome::TakenByAnother)
        return answerSecondStart(writable, !cl->forceHeadless && engine::windowMayOpen());
    if (lock.outcome() == FolderLock::Outcome::NotPossible)
        engine::log::warn("one game", "no lock on " + engine::printable(lock.path()) + " (" + lock.problem() +
                                          "): another copy of the game on this folder would not be stopped");

    // What a screen started on its own needs is laid out first; what goes wrong there is the run's failure too.
    const int errorsBeforeSetUp = engine::log::count(engine::LogLevel::Error);
    if (!cl->startScreen.empty()) ScreenStart::leavePicturesFor(cl->startScreen, FoodData::getFlavor());
    const int setUpErrors = engine::log::count(engine::LogLevel::Error) - errorsBeforeSetUp;

    // One view per run: the window when one can be opened; otherwise the headless driver makes the off-screen one.
    engine::GLView* window = cl->forceHeadless ? nullptr : engine::createWindowView(cl->frameSize, "Lollipop");
    if (window) {
        // Only the lock's holder makes the socket another start asks through.
        const auto raiseRequests =
            lock.outcome() == FolderLock::Outcome::Held ? RaiseListener::listen(writable) : nullptr;
        return runWindow(*cl, window, raiseRequests.get(), setUpErrors);
    }
    if (!cl->recordFile.empty()) {
        std::fprintf(stderr, "--record: no window could be opened (see the log); only a window session is recorded\n");
        return 2;
    }
    // Headless runs report through their summary; keep the console to warnings.
    engine::log::setMinimumLevel(engine::LogLevel::Warning);
    return runHeadless(*cl, setUpErrors);
}
