/*
 * Start-up waits on the resource update: Start sets up the globals and registers the command that
 * will answer START_UP, and the main view and loader are made only when the update reports
 * completion.
 */
#include "core/startup/MainApp.h"

#include "assets/UpdateResManager.h"
#include "core/base/AppFacade.h"
#include "core/base/GameVars.h"
#include "core/base/NoticeConst.h"
#include "core/module/ModuleWorkMediator.h"
#include "core/startup/GameStartLoader.h"
#include "core/startup/StartUpCommand.h"
#include "core/window/MainView.h"
#include "engine/scene/GameObject.h"

void MainApp::Start() {
  GameVars::init();
  ModuleWorkMediator::Init();
  AppFacade::instance()->RegisterCommand<StartUpCommand>(NoticeConst::START_UP);

  engine::GameObject* go = engine::GameObject::Create("");
  UpdateResManager* update = go->AddComponent<UpdateResManager>();
  engine::Ref<MainApp> self(this);
  // A handler already set here is moved into the wrapper below and still runs first.
  std::function<void()> before = std::move(update->onComplete);
  update->onComplete = [before, self] {
    if (before) before();
    if (self) self->OnUpdateComplete();
  };
}

void MainApp::OnUpdateComplete() {
  MainView::Create();
  GameStartLoader* loader = gameObject()->AddComponent<GameStartLoader>();
  loader->fnComplete = [] { AppFacade::instance()->SendNotification(NoticeConst::START_UP); };
}
