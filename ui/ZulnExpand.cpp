#include "ui/ZulnExpand.h"

void ZulnExpand::IdentityTransform(engine::GameObject* obj) {
  if (obj) obj->transform()->ResetLocal();
}
