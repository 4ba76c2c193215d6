#include "core/startup/StartUpCommand.h"

void StartUpCommand::Execute(const engine::mvc::INotification& notification) {
  // The start-up steps come with the start-up road.
  (void)notification;
}
