#pragma once
#include "ads/AdsProvider.h"

#include <map>
#include <string>
#include <vector>

// Advertisements played from a script, for tests of what listens to ads. While one exists it is AdsManager's
// provider (the one made last wins; destroying it restores the automatic choice).
//   - `setReady(kind, yes)`: whether an ad of the kind is loaded (isPreloaded);
//   - `setShowAnswer(kind, yes)`: what a request to show the kind answers (full-screen kinds; banner and rectangle
//     always answer true through AdsManager);
//   - `emitLoaded`, `emitLoadFailed`, `emitOpened`, `emitClosed`, `emitClicked`: the events, delivered at once as
//     the Android side's reports are; opening a full-screen kind makes isFullScreenShowing true until it closes.
// Every request is recorded as "name(arguments)", e.g. "showAds(4)", "setVisible(8,0)".
class ScriptedAdsProvider final : public AdsProvider {
public:
    ScriptedAdsProvider();
    ~ScriptedAdsProvider() override;
    ScriptedAdsProvider(const ScriptedAdsProvider&) = delete;
    ScriptedAdsProvider& operator=(const ScriptedAdsProvider&) = delete;

    void setReady(ADS_TYPE kind, bool ready) { ready_[kind] = ready; }
    void setShowAnswer(ADS_TYPE kind, bool answer) { showAnswer_[kind] = answer; }

    void emitLoaded(ADS_TYPE kind);
    void emitLoadFailed(ADS_TYPE kind, const std::string& error = "no fill");
    void emitOpened(ADS_TYPE kind);
    void emitClosed(ADS_TYPE kind);
    void emitClicked(ADS_TYPE kind);

    const std::vector<std::string>& calls() const { return calls_; }
    // How often exactly this call was made, e.g. count("showAds(4)").
    int count(const std::string& call) const;
    void clearCalls() { calls_.clear(); }

    void preLoadAds(ADS_TYPE kind) override;
    bool showAds(ADS_TYPE kind) override;
    void setVisible(ADS_TYPE kind, bool visible) override;
    bool isFullScreenShowing() override;
    bool isPreloaded(ADS_TYPE kind) override;
    void setLayout(ADS_TYPE kind, int layout) override;
    void setAutoShow(ADS_TYPE kind, bool autoShow) override;
    bool isAutoShow(ADS_TYPE kind) override;
    void remove(ADS_TYPE kind) override;
    void destroy() override;

private:
    void record(const std::string& name, std::initializer_list<int> arguments);

    AdsProvider* previous_ = nullptr;
    std::map<int, bool> ready_;
    std::map<int, bool> showAnswer_;
    std::map<int, bool> autoShow_;
    int fullScreenOnScreen_ = 0; // the full-screen kind opened and not yet closed; 0 when none
    std::vector<std::string> calls_;
};
