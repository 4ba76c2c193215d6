/*
 * Reads the live loading screen and its prompt panel into plain value snapshots, and turns a
 * button choice into an injected click. Each call looks the view up again through its static
 * `current`, so no view pointer is kept between calls, and a closed view gives a default or empty
 * result.
 */
#include "assets/loading/LoadingObserver.h"

#include "assets/loading/LoadingTipPanel.h"
#include "assets/loading/LoadingUI.h"
#include "engine/ui/InputInjector.h"

namespace {
bool Shown(const engine::Component* c) { return c && c->gameObject() && c->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
std::string TextOf(const engine::UILabel* l) { return l ? l->text() : std::string(); }
}  // namespace

LoadingObserver::Screen LoadingObserver::CurrentScreen() {
  Screen s;
  LoadingUI* ui = LoadingUI::current.get();
  // An inactive screen reads the same as no screen: `open` stays false and the other fields keep
  // their defaults.
  if (!ui || !Shown(ui)) return s;
  s.open = true;
  if (engine::UIProgressBar* bar = ui->progress.get()) {
    s.progressShown = Shown(bar);
    s.progress = bar->value();
  }
  s.progressLabel = TextOf(ui->progressLabel.get());
  s.downloadShown = Shown(ui->downLoadSpeed.get());
  s.downloadLabel = TextOf(ui->downLoadSpeed.get());
  s.stateShown = Shown(ui->stateDec.get());
  s.stateText = TextOf(ui->stateDec.get());
  return s;
}

std::optional<LoadingObserver::Prompt> LoadingObserver::CurrentPrompt() {
  LoadingTipPanel* panel = LoadingTipPanel::current.get();
  if (!panel || !Shown(panel)) return std::nullopt;
  Prompt p;
  p.tipType = static_cast<int>(panel->m_tipType);
  p.text = TextOf(panel->descLabel.get());
  if (Shown(panel->cancelBtn.get())) p.buttons.push_back({Button::Cancel, TextOf(panel->cancelBtnLabel.get())});
  if (Shown(panel->sureBtnBtn.get())) p.buttons.push_back({Button::Sure, TextOf(panel->sureBtnLabel.get())});
  return p;
}

bool LoadingObserver::Click(Button button) {
  LoadingTipPanel* panel = LoadingTipPanel::current.get();
  if (!panel || !Shown(panel)) return false;
  engine::GameObject* btn = button == Button::Sure ? panel->sureBtnBtn.get() : panel->cancelBtn.get();
  // The same visibility test as in CurrentPrompt, so a button left out of that snapshot is refused
  // here too.
  if (!Shown(btn)) return false;
  engine::InputInjector::Click(btn);
  return true;
}
