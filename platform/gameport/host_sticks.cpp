// Host sticks moved by the desktop's joystick events: the platform's record and the port at once.
#include "gameport.h"

void PlatformSetHostStick(int stick, const HostStick& position)
{
    if (stick < 0 || stick >= HostStickCount) return;
    HostSticks[stick] = position;
    GamePortSetStick(stick, position);
}
