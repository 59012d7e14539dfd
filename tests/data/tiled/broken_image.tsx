<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="lost" tilewidth="32" tileheight="32" spacing="1" margin="1" tilecount="40" columns="8">
 <image source="gone.png" width="265" height="166"/>
 <tile id="22">
  <properties>
   <property name="oneWay" type="bool" value="true"/>
  </properties>
 </tile>
</tileset>
