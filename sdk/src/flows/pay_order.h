// QO_PAY: checks the game's order, has the platform make it and hands the
// answer to the pay page presenter.
#pragma once

// QO_PAY with the game's order JSON (NULL counts as ""). Answers only a
// refused or failed order (and the payment, where the channel's pay step
// answers it); a made order goes to the channel's pay page. No exception
// leaves it.
void PlacePayOrder(const char* order) noexcept;
