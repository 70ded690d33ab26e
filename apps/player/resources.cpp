/*
 * The player's menu as a flat list: depth, command and title, ended by a null title.
 */
#include "apps/player/resources.h"

const MenuTemplateItem PLAYER_MENU[] = {
    {0, 0, "File"},
    {1, CMD_LOAD, "Load"},
    {1, 0, ""},
    {1, CMD_QUIT, "Quit"},
    {0, 0, "Etc"},
    {1, CMD_CONFIG, "Config"},
    {1, CMD_VOLUME, "Volume"},
    {1, CMD_FADEOUT, "Fadeout"},
    {1, 0, ""},
    {1, CMD_ABOUT, "About"},
    {0, 0, nullptr},
};
