/*
 * Instantiates a loaded template under the object and drives the movie clip found on it. Playback
 * is a request kept in isPlaying_ and isLoop, so Play and Stop can be called before the clip
 * exists; OnLoadComplete applies the kept request once movieClip is set. The clip's completion
 * event comes back through OnPlayComplete to the owner's callback.
 */
#include "ui/AutoLoadMovieClip.h"

#include "assets/GameLoader.h"
#include "core/base/GameVars.h"
#include "engine/scene/Template.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/UIWidget.h"

void AutoLoadMovieClip::Start() {
  if (!loadPath.empty()) Load(loadPath);
  if (autoPlay) Play(defaultLoop);
}

void AutoLoadMovieClip::OnDestroy() {
  isDestroy = true;
  fnPlayComplete = nullptr;
  fnIOError = nullptr;
}

void AutoLoadMovieClip::Load(const std::string& u) {
  url = u;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  if (!loader) return;
  if (loader->IsLoadedData(u)) {
    OnLoadComplete();
    return;
  }
  engine::Ref<AutoLoadMovieClip> self(this);
  loader->Load(
      std::vector<std::string>{u}, [self] { if (self) self->OnLoadComplete(); }, {}, {},
      [self](const std::vector<std::string>&) {
        if (self && self->fnIOError) self->fnIOError();
      });
}

void AutoLoadMovieClip::OnLoadComplete() {
  if (isDestroy) return;
  LoadUtil::GameLoader* loader = GameVars::loader.get();
  auto tmpl = loader ? std::dynamic_pointer_cast<engine::Template>(loader->GetData_Obj(url)) : nullptr;
  if (!tmpl) return;
  engine::GameObject* child = engine::UIToolkit::AddChild(gameObject(), *tmpl);
  UIMovieClip* clip = child ? child->GetComponent<UIMovieClip>() : nullptr;
  if (!clip) return;
  movieClip = clip;
  clip->onPlayComplete.Add(this, [this] { OnPlayComplete(); });
  // ApplyDepth and Play both go through movieClip, so they must come after it is assigned.
  ApplyDepth(depth);
  if (isPlaying_) Play(isLoop);
}

void AutoLoadMovieClip::OnPlayComplete() {
  if (fnPlayComplete) fnPlayComplete();
  // The owner's callback runs first, before the object is handed to Destroy.
  if (isAutoDestroy) engine::Destroy(gameObject());
}

void AutoLoadMovieClip::Play(bool loop) {
  isPlaying_ = true;
  isLoop = loop;
  if (UIMovieClip* clip = movieClip.get()) {
    clip->loop = loop;
    clip->Play();
  }
}

void AutoLoadMovieClip::Stop() {
  isPlaying_ = false;
  // Start reads autoPlay, so a Stop made before Start keeps the clip from starting there.
  autoPlay = false;
  if (UIMovieClip* clip = movieClip.get()) clip->Pause();
}

void AutoLoadMovieClip::ApplyDepth(int) {
  UIMovieClip* clip = movieClip.get();
  if (!clip || depth == -1) return;
  if (auto* w = clip->GetComponent<engine::UIWidget>()) w->depth = depth;
}

AutoLoadMovieClip* AutoLoadMovieClip::Create(engine::GameObject* parent) {
  engine::GameObject* go = engine::UIToolkit::AddChild(parent);
  return go->AddComponent<AutoLoadMovieClip>();
}
