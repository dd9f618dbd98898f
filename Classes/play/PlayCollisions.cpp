// The play scene's fights: who meets whom in a frame, who strikes, how a blow is settled when it lands
// (or when its swing is cut short), deaths that end the level or take a character off the board, the
// axe picked up, and the wolverine's and samurai's stepwise climbs.
//
// A fight keeps no state of its own: it is the attacker's attacking flag, its side view's "attack" and
// the target held by that view. Lists are walked by index and nothing leaves them here during the
// referee's update: a death leaves the list when its animation completes, in a view's update.

#include <algorithm>
#include <cmath>
#include <string>

#include "characters/ObjectSprite.h"
#include "characters/RunningSprite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "frame/CommonConstant.h"
#include "level/RoomInfo.h"
#include "play/PlayScene.h"
#include "rooms/RoomSprite.h"
#include "skeleton/SkeletonAnimation.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// The match is exact, so "death" does not cover "death_back"; every variant has to be listed by
// the caller.
bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// With any direction other than LEFT or RIGHT, both this and runsRight are false.
bool runsLeft(const RunningSprite* c) {
    return c->getCurrentMoveDirection() == MOVE_DIRECTION::LEFT;
}
bool runsRight(const RunningSprite* c) {
    return c->getCurrentMoveDirection() == MOVE_DIRECTION::RIGHT;
}

// `other` runs away from `from`: it runs left and is left of it, or runs right and is right of it.
// Any other pair of opposite directions (equal x included) runs towards each other.
bool isRunningAwayFrom(const RunningSprite* other, const RunningSprite* from) {
    // Only the direction of `other` is read, so callers rule out the same-direction case first.
    // With `from` at x = 100, an `other` at 80 running left gives true, and one at 120 running
    // left gives false.
    return (runsLeft(other) && other->getPositionX() < from->getPositionX()) ||
           (runsRight(other) && other->getPositionX() > from->getPositionX());
}

bool isClimbingOrFalling(const RunningSprite* c) {
    return c->isVerticalMoving();
}

// The height of a room's climb for the stepwise climbers: its height in units (half of it in the
// small L-shaped turning room, whose ladder spans one of its two floors).
float climbHeight(RoomSprite* room) {
    // `room` must not be null; both climb handlers return before this call when no room is found.
    // The size follows the current rotation state. With a unit height of 50, a room 6 cells high
    // gives 300, or 150 if its type is ROTATE_90.
    const RoomInfo* info = room->getRoomInfo();
    float h = info->getRoomSize().height * CommonConstant::UNIT_SIZE.height;
    if (info->getRoomType() == ROOM_TYPE::ROTATE_90) h *= 0.5f;
    return h;
}

// One climbing step: an eased move by `dy`, then a pause that is never negative.
engine::Action* climbStep(float dy, float moveTime, float waitTime, int tag) {
    engine::Action* step = engine::Sequence::create(
        engine::EaseExponentialInOut::create(engine::MoveBy::create(moveTime, Vec2(0.0f, dy))),
        engine::DelayTime::create(std::max(0.0f, waitTime)));
    // The tag sits on the whole sequence, so stopActionByTag takes away the move and its pause
    // together.
    step->setTag(tag);
    return step;
}

}  // namespace

// ---- who meets whom ---------------------------------------------------------------------------------

bool PlayScene::checkForCollision() {
    // Starting j at i + 1 visits each pair once, so the handler called must settle the matter for
    // both sides. Frozen characters and pairs of the same kind never meet, and the running man is
    // passed first whichever index he has.
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        for (size_t j = i + 1; j < _listRunningCharacters.size(); ++j) {
            RunningSprite* first = _listRunningCharacters.at(i);
            RunningSprite* second = _listRunningCharacters.at(j);
            if (first->isFreeze() || second->isFreeze() || first->isSameKind(second)) continue;
            if (first->isRunningMan()) {
                checkCollisionForRunningMan(first, second);
            } else if (second->isRunningMan()) {
                checkCollisionForRunningMan(second, first);
            } else {
                checkCollisionBetweenMonster(first, second);
            }
        }
    }
    checkForGetAxe();
    return true;
}

// Lets the running man take an axe he touches in the room he stands in. Because a man who has an
// axe, attacks, is dead or is frozen is passed over, the pick-up waits until a fight is finished.
void PlayScene::checkForGetAxe() {
    for (size_t i = 0; i < _listRunningCharacters.size(); ++i) {
        RunningSprite* man = _listRunningCharacters.at(i);
        if (!man->isRunningMan() || man->isHaveAxe() || man->isAttacking() || man->isDeath() ||
            man->isFreeze())
            continue;
        RoomSprite* room = findRoomByPosition(man->getPosition());
        if (!room) continue;
        if (ObjectSprite* axe = room->checkCollisionWithAxe(man)) {
            // The same axe object goes to both calls: the man plays taking it and the room plays
            // hiding it.
            man->playGetAxe(axe);
            room->playHiddenAxe(axe);
        }
    }
}

// True means that a wall keeps the two apart and no fight may start. That takes different rooms,
// both moving horizontally, and at least one of them outside a DOOR cell. If both stand in DOOR
// cells they may strike through the doorway; with one in a DOOR cell and the other on FLOOR they
// may not.
bool PlayScene::checkAttackAcrossWall(RunningSprite* a, RunningSprite* b) {
    RoomSprite* roomA = findRoomByPosition(a->getPosition());
    RoomSprite* roomB = findRoomByPosition(b->getPosition());
    // Two characters outside every room both give null here, so they count as being together.
    if (roomA == roomB) return false;
    if (!a->isHorizontalMoving() || !b->isHorizontalMoving()) return false;
    const bool inDoors = getCellType(getCellIndex(a->getPosition())) == CELL_TYPE::DOOR &&
                         getCellType(getCellIndex(b->getPosition())) == CELL_TYPE::DOOR;
    return !inDoors;
}

// Decides who strikes when the man meets `other`: with the axe it is the man, without it the
// other. The result is true if the man is already under attack by `other`, false once the game has
// ended, and otherwise tells whether he lacks the axe; checkForCollision does not use it.
bool PlayScene::checkCollisionForRunningMan(RunningSprite* man, RunningSprite* other) {
    if (CommonConstant::isEndGame) return false;
    // A fight already under way between these two is left to its animation events. Without these
    // two guards the attack would be started again in each frame in which the rectangles overlap.
    if (other->isAttackingCharacter(man)) return true;
    const bool axe = man->isHaveAxe();
    if (man->isAttackingCharacter(other)) return !axe;
    if (!man->getCollisionRect().intersectsRect(other->getCollisionRect()) ||
        checkAttackAcrossWall(man, other))
        return !axe;
    // The dead stay in the list until their death animation completes, so they still overlap
    // others and must be turned away here.
    if (man->isDeath() || other->isDeath()) return !axe;

    const bool manRuns = man->isHorizontalMoving();
    const bool otherRuns = other->isHorizontalMoving();
    if (manRuns && otherRuns) {
        if (man->isSameDirection(other)) {
            if (axe) {
                // Both run the same way, so the man turns only when the other is behind him. With
                // both running left, the man at x = 100 and the other at 120, he reverses before
                // striking; with the other at 80 he already faces it.
                const bool behind = (runsLeft(man) && other->getPositionX() > man->getPositionX()) ||
                                    (runsRight(man) && other->getPositionX() < man->getPositionX());
                if (behind) man->reverseDirection();
                man->playAttackAnimation(other);
            } else {
                // Caught up with from behind (or catching up): the man runs on until the hit.
                other->playAttackAnimation(man);
            }
        } else if (isRunningAwayFrom(other, man)) {
            // They stand back to back, so the one who will strike turns round first.
            if (axe) {
                man->reverseDirection();
                man->playAttackAnimation(other);
            } else {
                other->reverseDirection();
                other->playAttackAnimation(man);
            }
        } else if (axe) {
            man->playAttackAnimation(other);
        } else {
            // Face to face without the axe, the man is halted to await the blow, unless he is in
            // the middle of an attack.
            if (!man->isAttacking()) man->playStopForDeath();
            other->playAttackAnimation(man);
        }
    } else if (isClimbingOrFalling(man) && otherRuns) {
        // The walker reaches a man on a ladder only within half its own rectangle's height. With a
        // height of 80 the reach is 40: a difference of 30 in y gets him struck, one of 50 does
        // not. A man who is not on a ladder is left alone.
        const float reach = other->getCollisionRect().size.height / 2.0f;
        if (man->isClimbingLadder() && std::fabs(man->getPositionY() - other->getPositionY()) <= reach) {
            if (!axe) {
                other->playAttackAnimation(man);
            } else {
                engine::log("Nhân vật tiếp tục di chuyển");
            }
        }
    } else if (isClimbingOrFalling(man) && isClimbingOrFalling(other)) {
        // Nobody strikes when both move vertically; whoever is on a ladder drops from it.
        if (man->isClimbingLadder()) man->jumpDown();
        if (other->isClimbingLadder()) {
            other->stopAllSpecialMove();
            other->jumpDown();
        }
    } else if (manRuns && other->isClimbingLadder()) {
        if (axe) {
            // Here the reach is measured with the man's rectangle, since he is the walker. The
            // climber is taken off its ladder before the axe swing starts.
            const float reach = man->getCollisionRect().size.height / 2.0f;
            if (std::fabs(man->getPositionY() - other->getPositionY()) <= reach) {
                other->stopAllSpecialMove();
                other->jumpDown();
                man->playAttackAnimation(other);
            }
        } else {
            engine::log("TODO TRƯỜNG HỢP QUÁI TRÊN THANG, NHÂN VẬT Ở DƯỚI SÀN");
            // He carries on; once is enough while the run he asked for still waits in his view.
            skeleton::SkeletonAnimation* side = man->getSideView();
            if (!man->isAttacking() && !(side && side->hasQueuedAnimation()))
                man->continueRunning(MOVE_DIRECTION::NONE);
        }
    }
    return !axe;
}

// Starts a fight between two monsters that both run, and otherwise sorts out who lets go of a
// ladder. The pair arrives in list order, so the outcome must not depend on which one is `a`.
void PlayScene::checkCollisionBetweenMonster(RunningSprite* a, RunningSprite* b) {
    if (a->isAttackingCharacter(b) || b->isAttackingCharacter(a)) return;
    if (!a->getCollisionRect().intersectsRect(b->getCollisionRect()) || checkAttackAcrossWall(a, b)) return;
    if (a->isDeath() || b->isDeath()) return;

    const bool aRuns = a->isHorizontalMoving();
    const bool bRuns = b->isHorizontalMoving();
    if (aRuns && bRuns) {
        if (a->isSameDirection(b)) {
            // The one in front turns to face the one behind.
            RunningSprite* front = nullptr;
            // Both running left at x = 50 and x = 90, the one at 50 is in front and turns right.
            // At equal x the choice falls on `b`.
            if (runsLeft(a)) {
                front = a->getPositionX() < b->getPositionX() ? a : b;
            } else {
                front = a->getPositionX() > b->getPositionX() ? a : b;
            }
            // A monster already swinging at someone else is not turned round, here or in the
            // branch below.
            if (!front->isAttacking()) front->reverseDirection();
        } else if (isRunningAwayFrom(b, a)) {
            if (!a->isAttacking()) a->reverseDirection();
            if (!b->isAttacking()) b->reverseDirection();
        }
        // Each becomes the other's target, which is what leads resolveBlow to compare their
        // levels.
        a->playAttackAnimation(b);
        b->playAttackAnimation(a);
    } else if (isClimbingOrFalling(a) && isClimbingOrFalling(b)) {
        engine::log("trường hợp 1 nhân vật nhảy lên, 1 nhân vật nhảy xuống");
        for (RunningSprite* it : {a, b}) {
            // A faller is left alone: going on would land it in mid-air.
            if (it->isFallingDown()) continue;
            it->stopAllSpecialMove();
            // A false result from doJumpDown sends the climber on its way again, so that it does
            // not stay halted after stopAllSpecialMove.
            if (!doJumpDown(it, true)) it->continueRunning(MOVE_DIRECTION::NONE);
        }
    } else {
        engine::log("Một trong 2 monster di chuyển trong trên thang --> tiếp tục di chuyển");
        // If `a` runs it takes the walker's part, otherwise `b` does; the method called does not
        // test this again.
        if (aRuns) {
            checkCollisionBetweenMonster2(a, b);
        } else {
            checkCollisionBetweenMonster2(b, a);
        }
    }
}

// Settles a meeting of a walker and a climber without blows, by comparing the heights of their
// feet. A climber that is higher lets go of its ladder and the walker goes on. At equal height or
// lower, the walker is affected only if it stands over a hole in another room or outside all
// rooms.
void PlayScene::checkCollisionBetweenMonster2(RunningSprite* walker, RunningSprite* climber) {
    const Vec2 climberFoot = climber->getBottomPosition();
    const Vec2 walkerFoot = walker->getBottomPosition();
    RoomSprite* room = findRoomByPosition(climberFoot);
    // The current movement is stopped before the drop begins. The ladder locked is the one in the
    // climber's room, even when it is the walker that is knocked off.
    auto knockOff = [this, room](RunningSprite* c) {
        c->stopAllSpecialMove();
        doJumpDown(c, true);
        if (room) room->lockLadder(c);
    };
    if (climberFoot.y > walkerFoot.y) {
        // Struck from below: the climber lets go of its ladder.
        if (climber->isClimbingLadder() && room) knockOff(climber);
        return;
    }
    if (!room) return;
    RoomSprite* walkerRoom = findRoomByPosition(walkerFoot);
    // In a shared room, with the climber's feet no higher than the walker's, both simply carry on.
    if (walkerRoom == room) {
        if (walkerFoot.y > room->getPositionY()) engine::log("Không xảy ra trường hợp này");
        return;
    }
    // From another room the walker falls only through a HOLE cell; on any other cell the climber
    // does not disturb it. A walker without a room passes this test and is dropped as well.
    if (walkerRoom && getCellType(getCellIndex(walker->getPosition())) != CELL_TYPE::HOLE) return;
    if (!walkerRoom) engine::log("nhân vật di chuyển ngang đang nằm ngoài bản đồ");
    knockOff(walker);
    // The climber must not be left hanging: on a ladder it drops too, while falling it is left
    // alone, and otherwise it runs on.
    if (climber->isClimbingLadder()) {
        knockOff(climber);
    } else if (!climber->isFallingDown()) {
        climber->continueRunning(MOVE_DIRECTION::NONE);
    }
}

// ---- blows and deaths -------------------------------------------------------------------------------

void PlayScene::resolveBlow(RunningSprite* c, RunningSprite* target) {
    // The blow is marked as resolved before any death animation starts, so an event raised by
    // those animations no longer finds it pending and cannot land it twice.
    c->setBlowResolved();
    if (!target) {
        c->setFinishAttacking();
        return;
    }
    if (c->isRunningMan() || target->isRunningMan()) {
        // The man strikes only with the axe, which always kills; a blow on him always kills him.
        target->playDeathAnimation(c);
    } else if (target->isAttackingCharacter(c)) {
        // Struck back: the stronger kills; equals kill each other.
        if (c->getMonsterLevel() >= target->getMonsterLevel()) target->playDeathAnimation(c);
    } else {
        // A one-sided blow between monsters does not compare levels: a side dies only if it is
        // already dead or its real level is 0 or less.
        if (c->isDeath() || c->getRealMonsterLevel() <= 0) c->playDeathAnimation(target);
        if (target->isDeath() || target->getRealMonsterLevel() <= 0) target->playDeathAnimation(target);
    }
    c->setFinishAttacking();
}

void PlayScene::endSwing(skeleton::SkeletonAnimation* view, RunningSprite* c) {
    if (view) view->setUserObject(nullptr);
    if (c->isMonster()) c->checkForDowngradeMonster();
    if (c->isDeath()) return;
    if (c->isNeutral() && c->getNeutralType() == 1) {
        c->playIdleAnimation();
    } else {
        RoomSprite* room = findRoomByPosition(c->getPosition());
        if (room && room->isSquareRotateRoom()) room->unlockLadder(c);
        c->continueRunning(MOVE_DIRECTION::NONE);
    }
}

void PlayScene::settleBlowAtOnce(RunningSprite* c, RunningSprite* target) {
    // The view never sends the hit nor the swing's end: both happen now, as they would have.
    c->retain();
    if (target) target->retain();
    resolveBlow(c, target);
    endSwing(c->getSideView(), c);
    if (target) target->release();
    c->release();
}

bool PlayScene::fightAnimationStateEvent(skeleton::SkeletonAnimation* view, RunningSprite* c,
                                         const std::string& name, int type, const std::string& eventName) {
    const bool completed = type == 2;
    if (isOneOf(name, {"climb_up", "climb_down"}) && (c->isWolverine() || c->isSamurai())) {
        if (c->isWolverine()) {
            processWolverineAnimationStateEvent(view, c, name, type, eventName);
        } else {
            processSamuraiAnimationStateEvent(view, c, name, type, eventName);
        }
        return true;
    }
    if (view == c->getSideView() && c->isBlowPending() && name != "attack" && (type == 1 || completed)) {
        // The swing was cut before its hit (a trap, a drop): the blow is settled as the hit would have.
        RunningSprite* target = c->getAttackedCharacter();
        engine::log("PlayScene: a blow cut short lands");
        if (target) target->retain();
        resolveBlow(c, target);
        view->setUserObject(nullptr);
        if (c->isMonster()) c->checkForDowngradeMonster();
        if (target) target->release();
    }
    if (name == "attack") {
        if (type == 3 && eventName == "attack_effected") {
            resolveBlow(c, c->getAttackedCharacter());
        } else if (completed) {
            // An attack without its hit event still lands, once.
            if (c->isBlowPending()) resolveBlow(c, c->getAttackedCharacter());
            endSwing(view, c);
        }
        return true;
    }
    if (isOneOf(name, {"death", "death_back", "death_2", "death_axe", "death_back_axe"})) {
        if (!completed || !_listRunningCharacters.contains(c)) return true;
        if (c->isRunningMan()) {
            markLost(isOneOf(name, {"death_back", "death_back_axe"}));
            engine::log("PlayScene: the running man is dead");
        }
        c->retain();
        _listRunningCharacters.eraseObject(c);
        view->runAction(engine::Sequence::create(
            engine::Blink::create(1.0f, 4), engine::CallFuncN::create(&PlayScene::removeCharacterFromPlay)));
        c->release();
        return true;
    }
    return false;
}

void PlayScene::removeCharacterFromPlay(engine::Node* view) {
    if (!view) return;
    // The view's user data must be the RunningSprite itself, as the cast is unchecked. It is
    // separate from the user object, which holds the target of an attack.
    auto* c = static_cast<RunningSprite*>(view->getUserData());
    if (!c) return;
    // This runs from an action of the view, so the view must outlive removeCharacter.
    view->retain();
    c->removeCharacter();
    view->release();
}

// ---- the stepwise climbs ----------------------------------------------------------------------------

void PlayScene::processWolverineAnimationStateEvent(skeleton::SkeletonAnimation* view, RunningSprite* c,
                                                    const std::string& name, int type,
                                                    const std::string& eventName) {
    if (name == "climb_up") {
        RoomSprite* room = findRoomByPosition(c->getPosition());
        if (!room) return;
        c->stopActionByTag(RunningSprite::TAG_WOLVERINE_CLIMB);
        const float speed = c->getClimLadderSpeedVector().y;
        if (!(speed > 0.0f)) return;
        const float h = climbHeight(room);
        const float t = h / (speed * 60.0f);
        if (type == 0 || eventName == "climb_up_2" || eventName == "climb_up_4") {
            c->runAction(
                climbStep(0.34f * h, std::min(0.1f * t, 0.3f), 0.2f * t, RunningSprite::TAG_WOLVERINE_CLIMB));
        } else if (eventName == "climb_up_1") {
            c->runAction(climbStep(-0.05f * h, std::min(0.02f * t, 0.06f), 0.03f * t,
                                   RunningSprite::TAG_WOLVERINE_CLIMB));
        } else if (eventName == "climb_up_3") {
            c->runAction(climbStep(-0.01f * h, std::min(0.02f * t, 0.06f), 0.03f * t,
                                   RunningSprite::TAG_WOLVERINE_CLIMB));
        } else if (type == 2) {
            engine::log("climb up complete");
        }
    } else if (name == "climb_down") {
        if (type == 3 && eventName == "landing_climb_down" && c->isClimbDown()) view->unscheduleUpdate();
        if (type == 2) c->continueRunning(findNearestDoorDirection(c, findRoomByPosition(c->getPosition())));
    }
}

void PlayScene::processSamuraiAnimationStateEvent(skeleton::SkeletonAnimation* /*view*/, RunningSprite* c,
                                                  const std::string& name, int type,
                                                  const std::string& eventName) {
    if (name != "climb_up") return;
    RoomSprite* room = findRoomByPosition(c->getPosition());
    if (!room) return;
    c->stopActionByTag(RunningSprite::TAG_SAMURAI_CLIMB);
    const float speed = c->getClimLadderSpeedVector().y;
    if (!(speed > 0.0f)) return;
    const float h = climbHeight(room);
    const float t = h / (speed * 60.0f);
    if (type == 0) {
        engine::Action* wait = engine::DelayTime::create(t * 4.0f / 11.0f);
        wait->setTag(RunningSprite::TAG_SAMURAI_CLIMB);
        c->runAction(wait);
    } else if (eventName == "climb_up_1" || eventName == "climb_up_2") {
        const float g = t * (eventName == "climb_up_1" ? 4.0f : 3.0f) / 11.0f;
        c->runAction(
            climbStep(0.5f * h, std::min(0.35f * g, 0.8f), 0.65f * g, RunningSprite::TAG_SAMURAI_CLIMB));
    } else if (eventName == "climb_up_3") {
        engine::log("climb_up_3 : tiếp tục di chuyển");
    } else if (type == 2) {
        engine::log("Kết thúc hành động kết thúc");
    }
}
