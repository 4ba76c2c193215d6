/*
 * Defines the root that RemoteUrl puts before "/ver/", hence no trailing slash.
 */
#include "assets/HttpHelp.h"

std::string HttpHelp::rootUrl = CLIENT_RES_ROOT_URL;
