/*
 * Writes the saved coin total to the text on its own object in one of two modes. In the plain mode
 * the scene start event writes it once. In the count-up mode activation starts a routine that
 * waits, takes the number already on the text as its start, and eases up to the saved total.
 */
#include "presentation/CoinTotalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/EventManager.h"
#include "core/PreferenceManager.h"
#include "platform/scene/SceneChecks.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ScreenText.h"

namespace herd {

namespace {

bool ReadShown(const ScreenText& text, int& value) {
    const std::string& s = text.Text();
    // The whole text must be a number: "12 coins" stops early and is refused.
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size();
}

}  // namespace

int CountUpValue(int from, int to, float t) {
    // Cubic ease-out, quick at first and slow at the end: from 100 to 200 at t 0.5, eased is 1 -
    // 0.125 = 0.875, and 187.5 rounds to 188.
    const float eased = 1.0f - std::pow(1.0f - std::clamp(t, 0.0f, 1.0f), 3.0f);
    return from + static_cast<int>(std::lround(static_cast<double>(to - from) * eased));
}

void CoinTotalText::DeclareFields(FieldList<CoinTotalText>& f) {
    f.Add("bCountUpOnWin", &CoinTotalText::bCountUpOnWin)
        .Add("countDelay", &CoinTotalText::countDelay).Min(0)
        .Add("countDuration", &CoinTotalText::countDuration).Min(0);
    f.Check(expect::Self().Carries<ScreenText>("the text it writes"));
}

void CoinTotalText::SetEvents(bool enable) {
    static constexpr EventBinding<CoinTotalText> kEvents[] = {
        {EventManager::OnSceneStart, &CoinTotalText::SceneStart},
    };
    SetEventBindings(*this, kEvents, enable);
}

void CoinTotalText::SceneStart() {
    if (bCountUpOnWin) return;  // the screens manager writes that one
    const PreferenceManager* saved = PreferenceManager::instance.Get();
    if (ScreenText* text = Object().GetComponent<ScreenText>(); text && saved)
        text->SetText(std::to_string(saved->GetCurrentCoinAmount()));
}

void CoinTotalText::OnActivated() {
    SetEvents(true);
    if (bCountUpOnWin) StartRoutine(CO_CountUp());
}

Routine CoinTotalText::CO_CountUp() {
    // Shown at the start of the win's handler: waiting first lets it write the total
    // before the win and save the new one.
    co_await WaitSeconds(countDelay);
    ScreenText* text = Object().GetComponent<ScreenText>();
    const PreferenceManager* saved = PreferenceManager::instance.Get();
    int from = 0;
    // A text that is not a plain number gives no start value, so it is left as it stands.
    if (!text || !saved || !ReadShown(*text, from)) co_return;
    const int to = saved->GetCurrentCoinAmount();
    for (float t = 0.0f; t < countDuration; t += FrameDelta()) {
        text->SetText(std::to_string(CountUpValue(from, to, t / countDuration)));
        co_await NextFrame();
        // Fetched again after each wait, since the component may be gone by then.
        if (!(text = Object().GetComponent<ScreenText>())) co_return;
    }
    // The loop stops short of the full duration, so the exact total is written here; with a
    // duration of 0 this is the only write.
    text->SetText(std::to_string(to));
}

}  // namespace herd
