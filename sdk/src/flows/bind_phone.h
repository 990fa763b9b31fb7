// Phone binding: the platform's bind-phone page in a popup of the popup
// library, and whether binding is offered at all.
#pragma once

// QO_USER_BIND_PHONE: shows the page QO_INIT was given and answers
// QO_USER_BIND_PHONE once the player has closed it (200 when it cannot be
// shown). No exception leaves it.
void ShowBindPhonePage() noexcept;

// QO_USER_BIND_PHONE_STATUS: whether binding is offered. No exception leaves it.
void AnswerBindPhoneStatus() noexcept;
