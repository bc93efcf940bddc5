#pragma once

// The rules of the card table as plain values and functions: no scene objects, no engine, no
// time. The table, the players and the match handler take every rule decision from here, and
// whole matches can be played with the same code in a simulation.
//
//   rules/card.hpp         `CardType`, `CardName`, `rules::Card` (suit, rank, power);
//                          `CardId` (0..51, suit × 13 + power − 2) and `CardSet` (52-bit set of
//                          standard cards); `StandardDeck()` in the table's deck order;
//                          `CardText` / `ParseCard` ("10H", "AS").
//   rules/trick.hpp        the single rules, one function each: `IsLegal` / `LegalPlays`
//                          (follow suit when you can), `Overtakes` (highest card of the led
//                          suit), `IsCut` (another suit, from the second trick on),
//                          `IsComplete`, `NextPosition` (turn order), `LeaderAfterDiscard`
//                          (winner, else the card he overtook, else the next seat with cards),
//                          `JudgeCandidate` (the leaving check), `DecideLosers` (the `Dorrik`
//                          and the runner-up by cards in hand); `Trick` keeps the cards of the
//                          trick with its highest and second card.
//   rules/table_state.hpp  `TableState`: a whole table as a copyable value (hands as card
//                          sets, players in the game, the trick, discards, cards known to be
//                          picked up, finishing order, whose turn, the result). `Dealt(hands)`
//                          or `FromSetup(parts)` make one; `Legal()` lists what the player to
//                          play may lay; `Play(card)` lays it and reports a `PlayOutcome`
//                          (next player, or the cut and its taker, or the discard and its
//                          winner; who left; whether the match ended; who plays next).
//
// Seats count from 0, the user, in turn order. The user's leaving ends the match.

#include "rules/card.hpp"
#include "rules/table_state.hpp"
#include "rules/trick.hpp"
