/*
 * Converts skeleton descriptions between JSON and objects, and keeps a table of published ones by
 * name. Parsing checks the description and returns a new shared object but does not publish it;
 * that is a separate call. The table holds weak references, so data lives only as long as its
 * users keep it.
 */
#include "engine/skeleton/SkeletonData.h"

#include <map>
#include <stdexcept>

namespace engine {

const SkeletonData::Animation* SkeletonData::FindAnimation(const std::string& animationName) const {
  // With duplicate names the first one wins. The pointer leads into the list and is good only
  // until the list changes.
  for (auto& a : animations)
    if (a.name == animationName) return &a;
  return nullptr;
}

const SkeletonData::Bone* SkeletonData::FindBone(const std::string& boneName) const {
  for (auto& b : bones)
    if (b.name == boneName) return &b;
  return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("skeleton data is not a JSON object");
  auto d = std::make_shared<SkeletonData>();
  d->name = j.value("name", std::string());
  if (d->name.empty()) throw std::runtime_error("skeleton data without a name");
  if (auto it = j.find("animations"); it != j.end()) {
    if (!it->is_array()) throw std::runtime_error("skeleton data " + d->name + ": animations is not a list");
    for (auto& a : *it) {
      Animation anim{a.at("name").get<std::string>(), a.value("duration", 0.0f)};
      // The negated test refuses NaN as well as negative values; 0 is allowed and is also the
      // default.
      if (!(anim.duration >= 0))
        throw std::runtime_error("skeleton data " + d->name + ": animation " + anim.name + " has a negative duration");
      d->animations.push_back(std::move(anim));
    }
  }
  // Bones are treated more loosely than animations: a value that is not a list is ignored. A bone
  // without a name still throws, from the JSON library.
  if (auto it = j.find("bones"); it != j.end() && it->is_array())
    for (auto& b : *it) d->bones.push_back({b.at("name").get<std::string>(), b.value("x", 0.0f), b.value("y", 0.0f)});
  return d;
}

nlohmann::json SkeletonData::ToJson() const {
  nlohmann::json anims = nlohmann::json::array();
  for (auto& a : animations) anims.push_back({{"name", a.name}, {"duration", a.duration}});
  nlohmann::json bs = nlohmann::json::array();
  for (auto& b : bones) bs.push_back({{"name", b.name}, {"x", b.x}, {"y", b.y}});
  return {{"name", name}, {"animations", anims}, {"bones", bs}};
}

namespace {
std::map<std::string, std::weak_ptr<SkeletonData>>& PublishedSkeletons() {
  static std::map<std::string, std::weak_ptr<SkeletonData>> m;
  return m;
}
}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::Find(const std::string& dataName) {
  auto it = PublishedSkeletons().find(dataName);
  // An entry whose data has been freed stays in the table, and lock() then gives null, the same
  // result as an unknown name.
  return it == PublishedSkeletons().end() ? nullptr : it->second.lock();
}

void SkeletonData::Publish(const std::shared_ptr<SkeletonData>& data) {
  if (data) PublishedSkeletons()[data->name] = data;
}

}  // namespace engine
